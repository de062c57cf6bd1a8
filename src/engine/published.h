#pragma once
/// Components publish fields and operations by name, so that scripts, tests and on-screen controls can
/// reach them without knowing the component's type. A component lists them in Inspect(); each kind of
/// visitor picks what it needs (a reader looks for one field, an invoker calls one operation).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace engine {

class Inspector {
public:
    virtual ~Inspector() = default;
    virtual void Field(std::string_view, bool) {}
    virtual void Field(std::string_view, int) {}
    virtual void Field(std::string_view, int64_t) {}
    virtual void Field(std::string_view, float) {}
    virtual void Field(std::string_view, double) {}
    virtual void Field(std::string_view, std::string_view) {}
    virtual void Field(std::string_view, Vector2) {}
    virtual void Field(std::string_view, Vector3) {}
    // A pointer to text must not pick the bool overload.
    void Field(std::string_view name, const char* text) { Field(name, std::string_view(text)); }
    void Field(std::string_view name, const std::string& text) { Field(name, std::string_view(text)); }

    /// An operation a control can be bound to. `call` is only used during the visit.
    virtual void Operation(std::string_view, const std::function<void()>&) {}

    /// Lets a visitor stop the walk early once it has found what it looks for.
    bool Done() const { return m_done; }

protected:
    bool m_done = false;
};

/// Formats numbers the way every read-out of the game prints them: plain decimal, shortest form
/// that reads back to the same value, booleans as true/false, points as (x, y, z).
std::string FormatValue(bool v);
std::string FormatValue(int64_t v);
std::string FormatValue(double v);
std::string FormatValue(float v);
std::string FormatValue(Vector2 v);
std::string FormatValue(Vector3 v);

/// Reads one field by name as text.
class FieldReader final : public Inspector {
public:
    explicit FieldReader(std::string_view wanted) : m_wanted(wanted) {}
    using Inspector::Field;
    void Field(std::string_view n, bool v) override { Take(n, FormatValue(v)); }
    void Field(std::string_view n, int v) override { Take(n, FormatValue(static_cast<int64_t>(v))); }
    void Field(std::string_view n, int64_t v) override { Take(n, FormatValue(v)); }
    void Field(std::string_view n, float v) override { Take(n, FormatValue(v)); }
    void Field(std::string_view n, double v) override { Take(n, FormatValue(v)); }
    void Field(std::string_view n, std::string_view v) override { Take(n, std::string(v)); }
    void Field(std::string_view n, Vector2 v) override { Take(n, FormatValue(v)); }
    void Field(std::string_view n, Vector3 v) override { Take(n, FormatValue(v)); }

    bool Found() const { return m_done; }
    const std::string& Value() const { return m_value; }

private:
    void Take(std::string_view n, std::string v) {
        if (m_done || n != m_wanted) return;
        m_value = std::move(v);
        m_done = true;
    }
    std::string_view m_wanted;
    std::string m_value;
};

/// Calls one operation by name.
class OperationInvoker final : public Inspector {
public:
    explicit OperationInvoker(std::string_view wanted) : m_wanted(wanted) {}
    void Operation(std::string_view n, const std::function<void()>& call) override {
        if (m_done || n != m_wanted) return;
        m_done = true;
        call();
    }
    bool Invoked() const { return m_done; }

private:
    std::string_view m_wanted;
};

}  // namespace engine
