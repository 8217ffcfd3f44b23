#!/usr/bin/env python3
"""Writes a corpus of real text in the encodings Corvane reads, for measuring how it tells them.

The sentences are the translations Debian ships in its message catalogues, read with msgunfmt.
Each language's sentences are encoded in every encoding its users meet, and cut to 100 bytes,
1 KB, 10 KB and 1 MB from several starting sentences. The files go into the folder given, with
manifest.tsv: file, language, locale, Python codec, size.

    make_corpus.py --sample FOLDER   a small fixed sample, for the test
    make_corpus.py --full FOLDER     the whole corpus, for the table
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import unicodedata

LOCALE_DIR = "/usr/share/locale"

# The Debian package each catalogue comes with.
PACKAGES = {"glib20": "libglib2.0-data", "coreutils": "coreutils", "grep": "grep"}

# The catalogues read. Each language lists those Debian 12 has it in, and a missing one is an
# error, so that the corpus is the same wherever these packages are installed.
ALL = ("glib20", "coreutils", "grep")

# Language (the catalogue's folder), the user's locale, its catalogues and its encodings as
# (name in file names, Python codec).
LANGUAGES = [
    ("ru", "ru_RU.UTF-8", ALL,
     [("windows-1251", "cp1251"), ("koi8-r", "koi8_r"), ("iso-8859-5", "iso8859_5"),
      ("utf-16le", "utf_16_le"), ("utf-16be", "utf_16_be")]),
    ("uk", "uk_UA.UTF-8", ALL, [("windows-1251", "cp1251")]),
    ("bg", "bg_BG.UTF-8", ALL, [("windows-1251", "cp1251")]),
    ("ja", "ja_JP.UTF-8", ALL,
     [("shift-jis", "cp932"), ("euc-jp", "euc_jp"), ("utf-16le", "utf_16_le"),
      ("utf-16be", "utf_16_be")]),
    ("zh_CN", "zh_CN.UTF-8", ALL,
     [("gbk", "gbk"), ("gb18030", "gb18030"), ("utf-16le", "utf_16_le")]),
    ("zh_TW", "zh_TW.UTF-8", ALL, [("big5", "cp950")]),
    ("ko", "ko_KR.UTF-8", ALL, [("euc-kr", "cp949")]),
    ("pl", "pl_PL.UTF-8", ALL, [("windows-1250", "cp1250"), ("iso-8859-2", "iso8859_2")]),
    ("cs", "cs_CZ.UTF-8", ALL, [("windows-1250", "cp1250"), ("iso-8859-2", "iso8859_2")]),
    ("hu", "hu_HU.UTF-8", ALL, [("windows-1250", "cp1250"), ("iso-8859-2", "iso8859_2")]),
    ("de", "de_DE.UTF-8", ALL,
     [("windows-1252", "cp1252"), ("iso-8859-1", "latin_1"), ("utf-16le", "utf_16_le"),
      ("utf-16be", "utf_16_be")]),
    ("fr", "fr_FR.UTF-8", ALL, [("windows-1252", "cp1252"), ("iso-8859-1", "latin_1")]),
    ("es", "es_ES.UTF-8", ALL, [("windows-1252", "cp1252"), ("iso-8859-1", "latin_1")]),
    ("it", "it_IT.UTF-8", ALL, [("windows-1252", "cp1252"), ("iso-8859-1", "latin_1")]),
    ("pt_BR", "pt_BR.UTF-8", ALL, [("windows-1252", "cp1252"), ("iso-8859-1", "latin_1")]),
    ("nl", "nl_NL.UTF-8", ALL, [("windows-1252", "cp1252"), ("iso-8859-1", "latin_1")]),
    ("sv", "sv_SE.UTF-8", ALL, [("windows-1252", "cp1252"), ("iso-8859-1", "latin_1")]),
    ("el", "el_GR.UTF-8", ALL, [("windows-1253", "cp1253"), ("iso-8859-7", "iso8859_7")]),
    ("tr", "tr_TR.UTF-8", ALL, [("windows-1254", "cp1254"), ("iso-8859-9", "iso8859_9")]),
    # grep's Hebrew is in visual order, written backwards.
    ("he", "he_IL.UTF-8", ("glib20",), [("windows-1255", "cp1255"), ("iso-8859-8", "iso8859_8")]),
    ("ar", "ar_EG.UTF-8", ("glib20",), [("windows-1256", "cp1256"), ("iso-8859-6", "iso8859_6")]),
    ("lt", "lt_LT.UTF-8", ALL, [("windows-1257", "cp1257")]),
    ("lv", "lv_LV.UTF-8", ("glib20",), [("windows-1257", "cp1257")]),
    ("vi", "vi_VN.UTF-8", ALL, [("windows-1258", "cp1258")]),
    ("th", "th_TH.UTF-8", ("glib20", "grep"), [("windows-874", "cp874")]),
]

SIZES = [("100B", 100), ("1KB", 1 << 10), ("10KB", 10 << 10), ("1MB", 1 << 20)]

# Cuts per size. The sample is the first cuts of the full corpus; of the 1 MB files it keeps
# one for a few encodings only, as each takes a while to open.
FULL_CUTS = {"100B": 20, "1KB": 20, "10KB": 10, "1MB": 2}
SAMPLE_CUTS = {"100B": 3, "1KB": 3, "10KB": 3, "1MB": 0}
SAMPLE_MEGABYTES = {("ru", "koi8_r"), ("ja", "cp932"), ("zh_CN", "gbk"), ("el", "cp1253")}

SEPARATOR = "\r\n"  # the editor turns lone line breaks into CR LF: keep the texts comparable

# printf's conversions, with positions, flags, widths and lengths, and glib's <PRId64> forms;
# not the space flag, which would take "100% sure" for one.
DIRECTIVE = re.compile(
    r"%(?:\d+\$)?[-+#0]*(?:\*|\d+)?(?:\.(?:\*|\d+))?(?:hh|h|ll|l|L|q|j|z|t|I64|I)?"
    r"(?:<[A-Za-z0-9_]+>|[diouxXeEfFgGaAcspnCS%])")
# A mnemonic in parentheses, as CJK translations put it, and an underscore before a letter.
BRACKETED_MNEMONIC = re.compile(r"\s?[(（]_[A-Za-z0-9][)）]")
MNEMONIC = re.compile(r"(?<!\w)_(?=\w)")
# Quotes and brackets left empty once a directive has gone.
EMPTY_QUOTES = re.compile(r"[“«„‘'\"「『(‚‹\[]\s*[”»“’'\"」』)‘›\]]")


def fail(message):
    print(f"make_corpus.py: {message}", file=sys.stderr)
    sys.exit(2)


def unescape(literal):
    # A PO string's C escapes.
    escapes = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a", "b": "\b",
               "f": "\f", "v": "\v"}
    out = []
    i = 0
    while i < len(literal):
        c = literal[i]
        if c == "\\" and i + 1 < len(literal):
            out.append(escapes.get(literal[i + 1], literal[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def catalogue_entries(path):
    """(English lines, translations) for each translated message of a .mo file."""
    result = subprocess.run(["msgunfmt", "--no-wrap", path], capture_output=True, check=False)
    if result.returncode != 0:
        fail(f"msgunfmt could not read {path}: {result.stderr.decode(errors='replace')}")
    entries, entry, current = [], None, None
    # Most catalogues are UTF-8; msgunfmt writes each in the character set its header names.
    charset = re.search(rb"charset=([-A-Za-z0-9_]+)", result.stdout)
    text = result.stdout.decode(charset.group(1).decode() if charset else "utf-8")
    for line in text.splitlines():
        line = line.strip()
        if line.startswith('"'):
            if current is not None:
                current.append(unescape(line[1:-1]))
            continue
        keyword, _, rest = line.partition(" ")
        field = keyword.split("[")[0]
        if field == "msgctxt" or (field == "msgid" and (entry is None or "msgid" in entry)):
            entry = {}
            entries.append(entry)
        if field in ("msgctxt", "msgid", "msgid_plural", "msgstr"):
            current = [unescape(rest.strip()[1:-1])]
            entry.setdefault(field, []).append(current)
        else:
            current = None
    messages = []
    for entry in entries:
        english = ["".join(parts)
                   for parts in entry.get("msgid", []) + entry.get("msgid_plural", [])]
        translations = ["".join(parts) for parts in entry.get("msgstr", [])]
        if any(english) and any(translations):
            messages.append(("\n".join(english), translations))
    return messages


def cleaned(line):
    line = DIRECTIVE.sub("", line)
    line = BRACKETED_MNEMONIC.sub("", line)
    line = MNEMONIC.sub("", line)
    line = EMPTY_QUOTES.sub("", line)
    return " ".join(line.split())


def is_sentence(line):
    # Mostly letters, and either a few words or, in scripts without spaces, enough characters.
    visible = [c for c in line if not c.isspace()]
    letters = sum(1 for c in visible if unicodedata.category(c).startswith(("L", "M")))
    if not visible or letters * 2 < len(visible):
        return False
    return len(line.split()) >= 3 or letters >= 8


def sentences_of(language, catalogues):
    sentences, seen = [], set()
    for catalogue in catalogues:
        path = os.path.join(LOCALE_DIR, language, "LC_MESSAGES", catalogue + ".mo")
        if not os.path.isfile(path):
            fail(f"{path} is missing: install Debian's {PACKAGES[catalogue]} package "
                 f"(apt-get install {PACKAGES[catalogue]})")
        for msgid, msgstrs in catalogue_entries(path):
            untranslated = {cleaned(line) for line in msgid.split("\n")}
            for msgstr in msgstrs:
                for line in msgstr.split("\n"):
                    line = cleaned(line)
                    if line in seen or line in untranslated or not is_sentence(line):
                        continue
                    seen.add(line)
                    sentences.append(line)
    # The catalogues list their messages by the English text: mix them, the same way each time.
    random.Random(language).shuffle(sentences)
    return sentences


def windows_form(sentence, codec):
    # Windows-1258 holds Vietnamese as base letters with tone marks after them, as Windows
    # writes it: composed as far as the code page has the letter, combining marks for the rest.
    out = []
    for c in unicodedata.normalize("NFD", sentence):
        if out and unicodedata.combining(c):
            composed = unicodedata.normalize("NFC", out[-1] + c)
            if len(composed) == 1:
                try:
                    composed.encode(codec)
                    out[-1] = composed
                    continue
                except UnicodeEncodeError:
                    pass
        out.append(c)
    return "".join(out)


def held(sentences, codec):
    """The sentences the encoding holds, each as the encoding writes it."""
    kept = []
    for sentence in sentences:
        for form in (sentence, windows_form(sentence, codec)):
            try:
                if form.encode(codec, "strict").decode(codec, "strict") == form:
                    kept.append(form)
                    break
            except (UnicodeEncodeError, UnicodeDecodeError):
                pass
    return kept


def cut(sentences, start, codec, size):
    """The text from the sentence `start` on, round and round as needed, in at most `size`
    bytes: whole sentences, then as many characters of the next as fit."""
    pieces, used, i = [], 0, start
    while True:
        sentence = sentences[i % len(sentences)]
        separator = SEPARATOR if pieces else ""
        encoded = (separator + sentence).encode(codec)
        if used + len(encoded) <= size:
            pieces.append(separator + sentence)
            used += len(encoded)
            i += 1
            continue
        room = size - used - len(separator.encode(codec))
        if room > 0:
            # The longest start of the sentence that fits.
            low, high = 0, len(sentence)
            while low < high:
                middle = (low + high + 1) // 2
                if len(sentence[:middle].encode(codec)) <= room:
                    low = middle
                else:
                    high = middle - 1
            if low:
                pieces.append(separator + sentence[:low])
        return "".join(pieces).encode(codec)


def starts(rng, count, limit):
    # Distinct starting sentences; the first ones the same however many are asked for.
    chosen = []
    while len(chosen) < min(count, limit):
        start = rng.randrange(limit)
        if start not in chosen:
            chosen.append(start)
    return chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    kind = parser.add_mutually_exclusive_group(required=True)
    kind.add_argument("--sample", action="store_true", help="a small fixed sample, for the test")
    kind.add_argument("--full", action="store_true", help="the whole corpus, for the table")
    parser.add_argument("folder")
    arguments = parser.parse_args()

    if shutil.which("msgunfmt") is None:
        fail("msgunfmt is missing: install Debian's gettext package (apt-get install gettext)")
    os.makedirs(arguments.folder, exist_ok=True)
    rows = []
    for language, locale, catalogues, encodings in LANGUAGES:
        sentences = sentences_of(language, catalogues)
        for name, codec in encodings:
            kept = held(sentences, codec)
            if len(kept) < 20:
                fail(f"only {len(kept)} sentences of {language} in {codec}")
            for label, size in SIZES:
                count = FULL_CUTS[label]
                if arguments.sample:
                    megabyte = label == "1MB" and (language, codec) in SAMPLE_MEGABYTES
                    count = 1 if megabyte else SAMPLE_CUTS[label]
                rng = random.Random(f"{language}.{codec}.{label}")
                for n, start in enumerate(starts(rng, count, len(kept))):
                    file = f"{language}.{name}.{label}.{n}.txt"
                    with open(os.path.join(arguments.folder, file), "wb") as out:
                        out.write(cut(kept, start, codec, size))
                    rows.append((file, language, locale, codec, str(size)))
    with open(os.path.join(arguments.folder, "manifest.tsv"), "w", encoding="utf-8") as out:
        out.write("# file\tlanguage\tlocale\tcodec\tsize\n")
        for row in rows:
            out.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
