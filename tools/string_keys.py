"""The string-table key of each text the scene generators write: every text with a letter in it
must be one of lang/en.json's texts (its key is written beside it, so the game shows it in the
player's language); a text of the table with numbered slots ("LEVEL {0}") matches any number."""
import json
import os
import re

_TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lang", "en.json")
with open(_TABLE, encoding="utf-8") as f:
    _STRINGS = json.load(f)["strings"]

_EXACT = {}
for _key, _text in sorted(_STRINGS.items()):
    _EXACT.setdefault(_text, _key)
_PATTERNS = [(re.compile("^" + re.sub(r"\\\{(\d)\\\}", r"(?P<a\1>\\d+)", re.escape(t)) + "$"), k)
             for k, t in sorted(_STRINGS.items()) if re.search(r"\{\d\}", t)]


def fields_of(text):
    """{"key": ..., "args": [...]} for a text of words, {} for one with no letter ("0", "✓")."""
    if not re.search(r"[^\W\d_]", text):
        return {}
    if text in _EXACT:
        return {"key": _EXACT[text]}
    for pattern, key in _PATTERNS:
        m = pattern.match(text)
        if m:
            groups = m.groupdict()
            return {"key": key, "args": [groups["a%d" % i] for i in range(len(groups))]}
    raise SystemExit("text %r is in no string table: add it under a key to lang/en.json and lang/es.json" % text)
