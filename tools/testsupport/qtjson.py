#!/usr/bin/python3
"""The instrument's indented JSON form, written independently of Qt.

The jobs file, the work-order reports and the metadata side files are written by
QJsonDocument in its indented format, and the job and report checksums are taken over
those bytes. Tests compare what the program wrote with what this script writes for the
same value, byte for byte:

- four blanks per nesting level, one member or element per line;
- the members of every object in ascending order of their keys by UTF-16 code unit;
- an empty object or array as the bracket, a line feed, the indentation and the closing
  bracket;
- integral numbers below 2^64 without fraction; other numbers in the shortest form that
  reads back as the same double, in exponent form when that is shorter, or when the
  number is below 1e-4;
- strings with the quote, the backslash and control characters escaped, everything else
  as UTF-8;
- one line feed after the outermost closing bracket.

Usage: qtjson.py [--md5] < value.json > indented.json
With --md5 it prints the lower-case MD5 of the indented bytes instead.
"""

import hashlib
import json
import math
import sys

INDENT = "    "


def _digits_and_point(value):
    """Shortest round-trip digits of |value| and the position of the decimal point."""
    text = repr(abs(value))
    exponent = 0
    if "e" in text:
        text, exp_text = text.split("e")
        exponent = int(exp_text)
    whole, _, fraction = text.partition(".")
    if fraction == "0":
        fraction = ""
    raw = whole + fraction
    stripped = raw.lstrip("0")
    point = len(whole) + exponent - (len(raw) - len(stripped))
    digits = stripped.rstrip("0") or "0"
    return digits, point


def _decimal_form(digits, point):
    if point <= 0:
        return "0." + "0" * (-point) + digits
    if point >= len(digits):
        return digits + "0" * (point - len(digits))
    return digits[:point] + "." + digits[point:]


def _exponent_form(digits, point):
    mantissa = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    exponent = point - 1
    sign = "-" if exponent < 0 else "+"
    return "%se%s%02d" % (mantissa, sign, abs(exponent))


def format_number(value):
    value = float(value)
    if not math.isfinite(value):
        return "null"
    if value == 0:
        return "0"
    sign = "-" if value < 0 else ""
    digits, point = _digits_and_point(value)
    if value.is_integer() and abs(value) < 2.0 ** 64:
        return sign + _decimal_form(digits, point)
    if point - 1 < -4:
        return sign + _exponent_form(digits, point)
    decimal = _decimal_form(digits, point)
    if point < len(digits):
        return sign + decimal
    exponent = _exponent_form(digits, point)
    return sign + (decimal if len(decimal) <= len(exponent) else exponent)


_ESCAPES = {'"': '\\"', "\\": "\\\\", "\b": "\\b", "\f": "\\f", "\n": "\\n", "\r": "\\r", "\t": "\\t"}


def format_string(text):
    out = ['"']
    for ch in text:
        code = ord(ch)
        if ch in _ESCAPES:
            out.append(_ESCAPES[ch])
        elif code < 0x20 or 0xD800 <= code <= 0xDFFF:
            out.append("\\u%04x" % code)
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


def _utf16_key(key):
    return key.encode("utf-16-be", "surrogatepass")


def _write(value, level, out):
    pad = INDENT * (level + 1)
    if isinstance(value, dict):
        out.append("{\n")
        keys = sorted(value.keys(), key=_utf16_key)
        for index, key in enumerate(keys):
            out.append(pad + format_string(key) + ": ")
            _write(value[key], level + 1, out)
            out.append(",\n" if index + 1 < len(keys) else "\n")
        out.append(INDENT * level + "}")
    elif isinstance(value, list):
        out.append("[\n")
        for index, element in enumerate(value):
            out.append(pad)
            _write(element, level + 1, out)
            out.append(",\n" if index + 1 < len(value) else "\n")
        out.append(INDENT * level + "]")
    elif value is True:
        out.append("true")
    elif value is False:
        out.append("false")
    elif value is None:
        out.append("null")
    elif isinstance(value, (int, float)):
        out.append(format_number(value))
    else:
        out.append(format_string(value))


def dumps(value):
    """The indented bytes of a parsed JSON object or array."""
    out = []
    _write(value, 0, out)
    out.append("\n")
    return "".join(out).encode("utf-8", "surrogatepass")


def main(argv):
    value = json.loads(sys.stdin.buffer.read().decode("utf-8", "surrogatepass"))
    data = dumps(value)
    if "--md5" in argv[1:]:
        sys.stdout.write(hashlib.md5(data).hexdigest() + "\n")
    else:
        sys.stdout.buffer.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
