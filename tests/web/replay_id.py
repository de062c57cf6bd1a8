#!/usr/bin/python3
"""Rewrites the build id in a recording's header, so a recording made by one build can be played by
another (the native build's in the browser build) to see whether the two compute the same game.
Recordings name the build that made them and every build refuses another's by design: nothing
guarantees two compilers make the same floating-point results. This is a tool for that comparison
only, never for players' recordings.

  tests/web/replay_id.py IN OUT BUILD_ID    (BUILD_ID: 16 hex digits, as the refusal names it)
"""
import struct
import sys
import zlib


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, target, build = sys.argv[1], sys.argv[2], int(sys.argv[3], 16)
    data = bytearray(open(source, "rb").read())
    if data[:8] != b"SLREPLAY":
        sys.exit(f"{source} is not a recording")
    length = struct.unpack_from("<I", data, 12)[0]
    struct.pack_into("<Q", data, 16, build)  # the header block's payload starts with the build id
    crc = zlib.crc32(bytes(data[12:16 + length]))
    struct.pack_into("<I", data, 16 + length, crc)
    open(target, "wb").write(bytes(data))


if __name__ == "__main__":
    main()
