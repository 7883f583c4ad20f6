#!/usr/bin/env python3
"""Writes the controller software image delivered with the tool as an Intel-hex file.

The program data are pseudo-random bytes from a fixed seed, so every run writes the same file
and a test can make a small image of its own with --records. The file opens with an extended
linear address record because the tool takes a file for a hex file only when it begins with
":02"; another follows at every 64 KiB boundary, and the end record closes it. Lines end in
CR LF, as the hex files of the controller's build tools do.

    scripts/make_hexfile.py                       # data/hexfiles/FWX-10006-B_Rev_D.hex
    scripts/make_hexfile.py --records 40 --seed 7 --out /tmp/small.hex
"""

import argparse
import pathlib
import random
import sys

DATA_PER_RECORD = 16
DEFAULT_RECORDS = 8192  # 128 KiB of program data
DEFAULT_SEED = 10006
DEFAULT_OUT = pathlib.Path(__file__).resolve().parent.parent / "data" / "hexfiles" / "FWX-10006-B_Rev_D.hex"

DATA_RECORD = 0x00
END_RECORD = 0x01
EXTENDED_LINEAR_ADDRESS = 0x04


def record(record_type, address, data):
    body = bytes([len(data), (address >> 8) & 0xFF, address & 0xFF, record_type]) + bytes(data)
    checksum = (-sum(body)) & 0xFF
    return ":" + (body + bytes([checksum])).hex().upper()


def image_lines(records, seed, base):
    generator = random.Random(seed)
    lines = []
    upper = None
    for index in range(records):
        address = base + index * DATA_PER_RECORD
        if address >> 16 != upper:
            upper = address >> 16
            lines.append(record(EXTENDED_LINEAR_ADDRESS, 0, upper.to_bytes(2, "big")))
        data = bytes(generator.randrange(256) for _ in range(DATA_PER_RECORD))
        lines.append(record(DATA_RECORD, address & 0xFFFF, data))
    if upper is None:
        lines.append(record(EXTENDED_LINEAR_ADDRESS, 0, (base >> 16).to_bytes(2, "big")))
    lines.append(record(END_RECORD, 0, b""))
    return lines


def main(argv):
    parser = argparse.ArgumentParser(description="Write a controller software image as an Intel-hex file.")
    parser.add_argument("--records", type=int, default=DEFAULT_RECORDS,
                        help="16-byte data records (default %(default)s: 128 KiB)")
    parser.add_argument("--seed", type=int, default=DEFAULT_SEED, help="seed of the program data")
    parser.add_argument("--base", type=lambda text: int(text, 0), default=0,
                        help="flash address of the first byte, a multiple of 16 (default 0)")
    parser.add_argument("--out", type=pathlib.Path, default=DEFAULT_OUT, help="file to write")
    args = parser.parse_args(argv)
    if args.records < 0:
        parser.error("--records must not be negative")
    end = args.base + args.records * DATA_PER_RECORD
    if args.base < 0 or args.base % DATA_PER_RECORD or end > 1 << 32:
        parser.error("--base must be a multiple of 16 and the image must fit below 4 GiB")

    text = "".join(line + "\r\n" for line in image_lines(args.records, args.seed, args.base))
    args.out.parent.mkdir(parents=True, exist_ok=True)
    # Written beside and renamed, so a reader never sees half an image.
    partial = args.out.with_name(args.out.name + ".tmp")
    partial.write_bytes(text.encode("ascii"))
    partial.replace(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
