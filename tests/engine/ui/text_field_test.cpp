/*
 * Exercises the UTF-8 helpers on their own, then one text field as code, a pointer and SDL events
 * reach it. The fixture loads a form with the field, its three child texts and an Ok button, and
 * the form counts each operation that the field or button runs. Tests read the stored value, the
 * shown text and those counters together, because an edit must keep them in step. Focus comes
 * first in most paths, since typed text goes to whichever field holds it.
 */
#include "engine/ui/text_field.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/published.h"
#include "engine/input/sdl_input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/utf8.h"
#include "support/fixture.h"

namespace engine {
namespace {

TEST(Utf8Test, CountsSixteenBitUnitsAndCutsOnlyBetweenCharacters) {
    struct Case {
        const char* text;
        size_t units;
    };
    // A two-byte letter is one unit and a four-byte emoji is two, a surrogate pair, so byte counts
    // and unit counts differ. Bytes that are not valid UTF-8 still count: FF FE gives 2.
    for (const Case c :
         {Case{"", 0}, Case{"Abc", 3}, Case{"\xC3\xA9t\xC3\xA9", 3}, Case{"\xE6\x9D\xB1\xE4\xBA\xAC", 2},
          Case{"\xF0\x9F\x98\x80", 2}, Case{"a\xF0\x9F\x98\x80", 3}, Case{"\xFF\xFE", 2}})
        EXPECT_EQ(utf8::Utf16Length(c.text), c.units) << c.text;
    // The literal is split because a hex escape runs on through every hex digit, and "c" is one.
    const std::string mixed =
        "ab\xF0\x9F\x98\x80"
        "c";
    EXPECT_EQ(utf8::PrefixBytesForUnits(mixed, 3), 2u);  // the emoji does not fit in one unit
    // Two letters and the emoji make 2 + 2 units, in 2 + 4 bytes.
    EXPECT_EQ(utf8::PrefixBytesForUnits(mixed, 4), 6u);
    // Newline and tab turn into spaces, while the carriage return, the control byte and the
    // overlong pair C0 80 vanish.
    EXPECT_EQ(utf8::CleanLine("a\nb\tc\r\x01\xC0\x80"
                              "d"),
              "a b cd");
    // Text at the limit is untouched; one character more and the ellipsis takes the sixth place,
    // leaving five letters.
    EXPECT_EQ(utf8::Abbreviate("abcdef", 6), "abcdef");
    EXPECT_EQ(utf8::Abbreviate("abcdefg", 6), "abcde\xE2\x80\xA6");
}

// Counts what the field and the button report; the names must match those bound in SetUp.
struct Form : Component {
    int changes = 0, ends = 0, oks = 0;
    void Inspect(Inspector& in) override {
        in.Operation("Changed", [this] { ++changes; });
        in.Operation("Ended", [this] { ++ends; });
        in.Operation("Ok", [this] { ++oks; });
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    testing_support::EngineFixture f;
    TextField* field = nullptr;
    Form* form = nullptr;
    Text* value = nullptr;
    Text* display = nullptr;
    Text* hint = nullptr;

    void SetUp() override {
        f.Load([this](World& w) {
            GameObject& root = w.CreateObject("Form");
            root.AddComponent<RectTransform>().Stretch();
            form = &root.AddComponent<Form>();
            GameObject& box = w.CreateObject("Field", &root);
            box.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{100, 100},
                                            Vector2{600, 100});
            box.AddComponent<Image>();
            field = &box.AddComponent<TextField>();
            // Each slot points at a fixture member, so one loop creates the three child texts and
            // stores them. The name is compared as a std::string because comparing two char
            // pointers would compare addresses.
            for (auto [name, slot] :
                 {std::pair{"Value", &value}, std::pair{"Display", &display}, std::pair{"Hint", &hint}}) {
                GameObject& t = w.CreateObject(name, &box);
                t.AddComponent<RectTransform>().Stretch();
                *slot = &t.AddComponent<Text>(std::string(name == std::string("Hint") ? "Your name" : ""));
            }
            field->textComponent = value;
            field->display = display;
            field->placeholder = hint;
            // Counted in UTF-16 units, so an emoji uses two of the six.
            field->characterLimit = 6;
            field->target = form;
            field->onValueChanged = "Changed";
            field->onEndEdit = "Ended";
            GameObject& ok = w.CreateObject("Ok", &root);
            // Covers x 800 to 920, clear of the field's 100 to 700, so a press at (850, 150) is
            // outside the field and on Ok.
            ok.AddComponent<RectTransform>(Vector2{0, 0}, Vector2{0, 0}, Vector2{800, 100},
                                           Vector2{120, 100});
            ok.AddComponent<Image>();
            ok.AddComponent<Button>(form, "Ok");
        });
    }
};

TEST_F(TextFieldTest, EditsAtTheCaretUnderTheCapAndShowsTheHintOnlyWhenEmpty) {
    EXPECT_TRUE(hint->Enabled());
    field->Focus();
    EXPECT_FALSE(hint->Enabled());
    field->Insert("Mara");
    // Two steps back from the end of "Mara" put the caret between "Ma" and "ra".
    field->MoveCaret(-1);
    field->MoveCaret(-1);
    field->Insert("\xC3\xA9");
    EXPECT_EQ(field->Value(), "Ma\xC3\xA9ra");
    EXPECT_EQ(value->GetText(), "Ma\xC3\xA9ra");
    EXPECT_EQ(display->GetText(), "Ma\xC3\xA9|ra");
    // Backspace takes the whole two-byte letter before the caret, Delete the "r" after it.
    field->Backspace();
    field->Delete();
    EXPECT_EQ(field->Value(), "Maa");
    field->End();
    // Six units: after two more letters the emoji (two units) would make seven; typing stops there.
    field->Insert("xy\xF0\x9F\x98\x80z");
    EXPECT_EQ(field->Value(), "Maaxy");
    field->Insert("!");
    EXPECT_EQ(field->Value(), "Maaxy!");
    field->Insert("?");
    EXPECT_EQ(field->Value(), "Maaxy!");
    // Three inserts that took text, one Backspace, one Delete and the "!" make six; the refused
    // "?" reports nothing.
    EXPECT_EQ(form->changes, 6);

    // A long paste keeps its head, and never half a character.
    field->SetValue("");
    field->Insert(
        "ab\xF0\x9F\x98\x80"
        "cd" +
        std::string(10000, 'e'));
    EXPECT_EQ(field->Value(),
              "ab\xF0\x9F\x98\x80"
              "cd");
    field->SetValue("");
    field->EndEdit();
    EXPECT_TRUE(hint->Enabled());
    EXPECT_EQ(display->GetText(), "");
}

TEST_F(TextFieldTest, CompositionShowsAtTheCaretUntilCommitted) {
    field->Focus();
    field->Insert("A");
    field->SetComposition("\xE3\x81\x8B");
    EXPECT_EQ(display->GetText(), "A\xE3\x81\x8B|");
    EXPECT_EQ(field->Value(), "A");
    // Committed text replaces the composition instead of following it.
    field->Insert("\xE6\xBC\xA2");
    EXPECT_EQ(field->Value(), "A\xE6\xBC\xA2");
    EXPECT_EQ(field->Composition(), "");
    field->SetComposition("x");
    // Ending the edit drops the uncommitted "x" and the caret bar.
    field->EndEdit();
    EXPECT_EQ(display->GetText(), "A\xE6\xBC\xA2");
}

TEST_F(TextFieldTest, APressElsewhereOrAControlByNameEndsTheEditFirst) {
    UiSystem& ui = f.e.Ui();
    ui.PointerDown(0, {300, 150});
    ui.PointerUp(0, {300, 150});
    EXPECT_EQ(ui.FocusedField(), field);
    field->Insert("Abc");
    ui.PointerDown(0, {850, 150});
    // Checked before the pointer comes up: the press itself ends the edit, ahead of the button's
    // operation.
    EXPECT_EQ(form->ends, 1);
    EXPECT_EQ(ui.FocusedField(), nullptr);
    ui.PointerUp(0, {850, 150});
    EXPECT_EQ(form->oks, 1);

    field->Focus();
    ASSERT_TRUE(ui.PressOperation("Ok"));
    EXPECT_EQ(form->ends, 2);
    EXPECT_EQ(form->oks, 2);
    // Hidden mid-edit: it lets go of the keyboard without confirming anything.
    field->Focus();
    field->gameObject().SetActive(false);
    EXPECT_EQ(ui.FocusedField(), nullptr);
    EXPECT_EQ(form->ends, 2);
}

TEST_F(TextFieldTest, SdlTextAndKeysReachTheFocusedFieldAndNothingElse) {
    SdlInput input(f.e);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "Jo");
    EXPECT_FALSE(input.Handle(text));  // nobody has the keyboard
    field->Focus();
    EXPECT_TRUE(input.Handle(text));
    SDL_Event edit{};
    edit.type = SDL_TEXTEDITING;
    std::strcpy(edit.edit.text, "e");
    input.Handle(edit);
    EXPECT_EQ(field->Composition(), "e");

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // The same scancode steers once the edit is over, as the last lines check.
    key.key.keysym.scancode = SDL_SCANCODE_D;  // a direction key while typing: just a letter
    input.Handle(key);
    EXPECT_EQ(f.e.Input().Horizontal(), 0.0f);
    key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
    input.Handle(key);
    // "Jo" loses its "o"; the "e" still being composed was never in the value.
    EXPECT_EQ(field->Value(), "J");
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    input.Handle(key);
    EXPECT_FALSE(field->Focused());
    EXPECT_EQ(form->ends, 1);
    key.key.keysym.scancode = SDL_SCANCODE_D;
    input.Handle(key);
    EXPECT_EQ(f.e.Input().Horizontal(), 1.0f);
}

}  // namespace
}  // namespace engine
