"""Full syntax check of a tag script, as the script editor performs it.

Used by make_worlds.py so that every script written into a sample world
passes the editor's "Check Syntax" unchanged.
"""

import re

KEYWORDS = ["ADD", "B", "CHOOSE", "GIVE", "I", "LEVEL", "MATH", "MISC",
            "MSGBOX", "PRINT", "SET", "SMART", "TABLE", "U", "IF", "ELSE",
            "ELSEIF", "ENDIF", "P"]
END_TAG_REQUIRED = {"ADD", "B", "CHOOSE", "GIVE", "I", "LEVEL", "SET", "U"}

ALLOWED = {
    "ADD": "COST,",
    "P": "",
    "CHOOSE": "FIELD,NAME,VAR,CAPTION,TIMES,CANCEL,",
    "GIVE": "FIELD,NAME,VAR,CAPTION,DEFAULT,CANCEL,",
    "LEVEL": "MIN,MAX,STEP,",
    "MATH": "FORMULA,VAR,PRINT,",
    "MISC": "NAME,VAR,PRINT,",
    "PRINT": "STYLE,",
    "SET": "FIELD,NAME,ACTION,",
    "SMART": "ONE,OTHERS,",
    "TABLE": "ROW,COLUMN,NAME,VAR,",
}
ANY_PARAMETER = {"B", "I", "U", "MSGBOX", "IF", "ELSE", "ELSEIF", "ENDIF"}

_NUMBER = re.compile(r"^[+-]?(\d+\.?\d*|\.\d+)$")


class TagError(Exception):
    pass


def _allowed(tag, name):
    return name in [n for n in ALLOWED.get(tag, "").split(",") if n]


def _parameter_ok(tag, name, value):
    tag = tag.upper()
    name = name.upper()
    if tag in ANY_PARAMETER:
        return
    if tag == "ADD":
        if name != "COST":
            raise TagError("Parameter cannot be used with tag.")
        if not _NUMBER.match(value):
            raise TagError("Value must be numeric.")
        return
    if tag in ("CHOOSE", "GIVE") and name == "CANCEL":
        if value.upper() not in ("TRUE", "FALSE"):
            raise TagError("Value must be either TRUE or FALSE.")
    if tag == "LEVEL" and not _NUMBER.match(value):
        raise TagError("Value must be numeric.")
    if tag in ("MATH", "MISC") and name == "PRINT":
        if value.upper() not in ("TRUE", "FALSE"):
            raise TagError("Value must be either TRUE or FALSE.")
    if tag == "TABLE" and name in ("ROW", "COLUMN") and not _NUMBER.match(value):
        raise TagError("Value must be numeric.")
    if not _allowed(tag, name):
        raise TagError("Parameter cannot be used with tag.")


def check(text):
    """Raises TagError with the editor's message when the script is refused."""
    pos = 0
    open_print = None
    open_if = None
    n = len(text)
    while True:
        s = text.find("<", pos)
        if s < 0:
            break
        e = text.find(">", s)
        if e < 0:
            raise TagError("Missing right angle bracket (>).")
        blank = text.find(" ", s, e)
        if blank >= 0:
            word = text[s:blank]
            params = blank + 1
        else:
            word = text[s:e]
            params = None
        if word.upper() == "<PRINT":
            open_print = s
        if word.upper() == "<IF":
            open_if = s
        name = word[1:]
        nxt = s + 1 + len(name)
        upper = name.upper()
        if upper == "/PRINT":
            open_print = None
        elif upper in KEYWORDS:
            if upper == "ENDIF":
                open_if = None
        else:
            raise TagError("Unknown tag: %r" % name)
        if params is not None:
            cur = params
            while True:
                eq = text.find("=", cur)
                if eq < 0 or eq >= e:
                    break
                pname = text[cur:eq]
                if eq + 1 < n and text[eq + 1] == '"':
                    q = text.find('"', eq + 2)
                    if q < 0 or q > e:
                        raise TagError("Missing end quote.")
                    value = text[eq + 2:q]
                    after = q + 1
                else:
                    b = text.find(" ", eq + 1)
                    if 0 <= b < e:
                        value = text[eq + 1:b]
                        after = b
                    else:
                        value = text[eq + 1:e]
                        after = e
                _parameter_ok(upper, pname, value)
                cur = after
                while cur < n and text[cur] == " ":
                    cur += 1
        if upper in END_TAG_REQUIRED:
            closing = "</" + name + ">"
            idx = text.upper().find(closing.upper(), nxt)
            if idx < 0:
                raise TagError("Missing </" + name + ">")
            pos = idx + len(closing)
        else:
            pos = nxt
    if open_print is not None:
        raise TagError("Missing </print> tag.")
    if open_if is not None:
        raise TagError("Missing <endif> tag.")


if __name__ == "__main__":
    good = [
        "",
        '<CHOOSE FIELD="Feats" CANCEL=TRUE TIMES=1></CHOOSE>',
        '<CHOOSE CANCEL=true></CHOOSE>',
        '<PRINT STYLE="x"><B>bold</B></PRINT>',
        '<add cost=2>x</add>',
    ]
    bad = [
        "text <",
        '<CHOOSE CANCEL=yes></CHOOSE>',
        '<CHOOSE ME=1></CHOOSE>',
        '<ADD COST=2>',
        'x < 5 >',
        '<PRINT>',
        '<IF A=1>',
        '<TABLE ROW=a>',
        '<MATH PRINT="maybe">',
    ]
    for t in good:
        check(t)
    for t in bad:
        try:
            check(t)
        except TagError:
            continue
        raise SystemExit("accepted: " + t)
    print("tagcheck self-test ok")
