# Reference reader and writer for the property-list round-trip tests, using plistlib.
# "read FILE" prints the typed JSON of a property list; "make DIR" writes the
# fixtures NAME.xml, NAME.bin and NAME.json into DIR; "write xml|binary FILE
# JSON" writes {"v": value, "list": [value, {"k": value}]} for the JSON string
# value (exit status 2 when plistlib refuses the value).
import base64, datetime, json, plistlib, struct, sys

def canon(v):
    if isinstance(v, bool):
        return {"t": "boolean", "v": v}
    if isinstance(v, int):
        return {"t": "integer", "v": str(v)}
    if isinstance(v, float):
        return {"t": "real", "v": str(struct.unpack("<q", struct.pack("<d", v))[0])}
    if isinstance(v, str):
        return {"t": "string", "v": v}
    if isinstance(v, bytes):
        return {"t": "data", "v": base64.b64encode(v).decode()}
    if isinstance(v, datetime.datetime):
        return {"t": "date", "v": v.strftime("%Y-%m-%dT%H:%M:%S")}
    if isinstance(v, dict):
        return {"t": "dict", "v": {k: canon(x) for k, x in v.items()}}
    if isinstance(v, list):
        return {"t": "array", "v": [canon(x) for x in v]}
    raise TypeError(type(v))

fixtures = {
    "mixed": {
        "name": "Gr\u00fc\u00dfe aus \u017d\u00e1rov & <Tolvane> \u65e5\u672c \U0001F409",
        "quotes": "say \"hi\" it's",
        "tab": "a\tb",
        "padded": "  spaced  ",
        "empty": "",
        "count": 42,
        "negative": -7,
        "big": 2 ** 62,
        "zero": 0,
        "ratio": 0.1,
        "third": 1.0 / 3,
        "huge": 1e300,
        "tiny": -2.5e-300,
        "whole": 2.0,
        "yes": True,
        "no": False,
        "when": datetime.datetime(2007, 3, 5, 9, 4, 0),
        "epoch": datetime.datetime(1999, 12, 31, 23, 59, 59),
        "blob": bytes(range(256)),
        "nothing": b"",
        "a&b <c>": "key with markup",
        "nested": {
            "list": [1, "two", 3.5, False, {"deep": ["x", {"deeper": {}}]}, [], [[]]],
            "emptyDict": {},
            "\u00c4rger": "non-ASCII key",
        },
    },
    "arrays": {
        "matrix": [[i * j for j in range(5)] for i in range(5)],
        "strings": ["<%d>&" % i for i in range(50)],
        "dates": [datetime.datetime(2000 + i, 1 + i % 12, 1 + i, i, i, i) for i in range(12)],
    },
    "wide": {"key%04d" % i: {"index": i, "label": "item %d" % i, "on": i % 2 == 0} for i in range(300)},
}

if sys.argv[1] == "read":
    with open(sys.argv[2], "rb") as f:
        print(json.dumps(canon(plistlib.load(f))))
elif sys.argv[1] == "write":
    value = json.loads(sys.argv[4])
    fmt = plistlib.FMT_XML if sys.argv[2] == "xml" else plistlib.FMT_BINARY
    try:
        data = plistlib.dumps({"v": value, "list": [value, {"k": value}]}, fmt=fmt)
    except ValueError:
        sys.exit(2)
    with open(sys.argv[3], "wb") as f:
        f.write(data)
elif sys.argv[1] == "make":
    out = sys.argv[2]
    for name, value in fixtures.items():
        with open(f"{out}/{name}.xml", "wb") as f:
            plistlib.dump(value, f, fmt=plistlib.FMT_XML)
        with open(f"{out}/{name}.bin", "wb") as f:
            plistlib.dump(value, f, fmt=plistlib.FMT_BINARY)
        with open(f"{out}/{name}.json", "w") as f:
            json.dump(canon(value), f)
