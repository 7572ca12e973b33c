#!/usr/bin/env python3
"""Print a C++ string literal holding the code page 932 bytes of each argument.

Source files stay UTF-8 while the program's texts are cp932 bytes; this keeps
the two apart without hand-counting escapes. Usage: tools/cp932lit.py 'テキスト' ...
"""
import sys


def literal(text: str) -> str:
    out, prev_escape = ['"'], False
    for ch in text:
        data = ch.encode('cp932')
        if len(data) == 1 and 0x20 <= data[0] < 0x7f:
            if prev_escape and ch in '0123456789abcdefABCDEF':
                out.append('" "')  # a hex escape would swallow this digit
            out.append('\\' + ch if ch in '"\\' else ch)
            prev_escape = False
        elif ch == '\n':
            out.append('\\n')
            prev_escape = False
        else:
            out.extend('\\x%02X' % b for b in data)
            prev_escape = True
    out.append('"')
    return ''.join(out)


if __name__ == '__main__':
    for arg in sys.argv[1:]:
        print('%s  // "%s"' % (literal(arg), arg.replace('\n', '\\n')))
