#!/usr/bin/env python3
"""Writes data/korim1.ini, data/korim2.ini and data/korim3.ini, the settings installed with the program.

The program never creates these files; this script is how their bytes are
made (code page 932, CR LF), so that they stay reviewable here as text.
"""
import pathlib

LABELS = ['//設定名', '//モード', '//拡張子', '//大文字', '//"', '//&', '//<', '//>', '//リンク',
          '//半角カナ変換', '//8TAG', '//フォント名', '//スタイル', '//サイズ', '//文字カラー',
          '//背景カラー', '//テキスト配置', '//上マージン', '//左マージン', '//右マージン',
          '//下マージン', '//行間', '//単位', '//字間', '//単位']

# The options of korim3.ini, beside the record of korim2.ini.
OPTION_LABELS = ['//設定名', '//入力文字コード', '//出力文字コード', '//文字コード宣言', '//https']

# name, mode, ext, upper, " & < >, link, widen, 8tag, font, style, size, text, back,
# align, top, left, right, bottom, line, unit, letter, unit
SETTINGS = [
    ['コリンベDEFAULT', '1', '1', '0', '1', '1', '1', '1', '1', '0', '0', 'IPAPGothic', '標準', '12',
     '000000', 'FFFFFF', '1', '24', '36', '36', '24', '18', 'pt', '0', 'pt'],
    ['段落モード', '3', '1', '0', '1', '1', '1', '1', '1', '1', '0', 'IPAPGothic', '標準', '12',
     '000000', 'FFFFFF', '1', '24', '36', '36', '24', '18', 'pt', '0', 'pt'],
    ['中央揃え', '1', '2', '0', '1', '1', '1', '1', '1', '1', '0', 'IPAPMincho', '標準', '14',
     '333333', 'FFFFF0', '3', '36', '24', '24', '36', '2', '倍', '1', 'px'],
    ['UTF-8出力', '1', '1', '0', '1', '1', '1', '1', '1', '0', '0', 'IPAPGothic', '標準', '12',
     '000000', 'FFFFFF', '1', '24', '36', '36', '24', '18', 'pt', '0', 'pt'],
]

# name, input (1 Shift_JIS, 2 UTF-8, 3 automatic), output (1 Shift_JIS, 2 UTF-8),
# declare the charset, https links
OPTIONS = [
    ['コリンベDEFAULT', '1', '1', '0', '0'],
    ['段落モード', '1', '1', '0', '0'],
    ['中央揃え', '1', '1', '0', '0'],
    ['UTF-8出力', '3', '2', '0', '1'],
]


def records(labels, rows):
    lines = []
    for values in rows:
        assert len(values) == len(labels)
        lines.append('START')
        for label, value in zip(labels, values):
            lines += [label, value]
        lines.append('END')
    return lines


def main():
    data = pathlib.Path(__file__).resolve().parent.parent / 'data'
    assert [o[0] for o in OPTIONS] == [s[0] for s in SETTINGS]
    for name, lines in (('korim2.ini', records(LABELS, SETTINGS)), ('korim1.ini', [s[0] for s in SETTINGS]),
                        ('korim3.ini', records(OPTION_LABELS, OPTIONS))):
        (data / name).write_bytes(''.join(line + '\r\n' for line in lines).encode('cp932'))


if __name__ == '__main__':
    main()
