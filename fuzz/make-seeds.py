#!/usr/bin/env python3
"""Writes the seed corpora under corpus/, from the repository's own system
content, the simulator's demo device, the settings pane's lists and the
call-history schema a device uses. Run again when those change; the seeds are
small and checked in."""

import glob
import os
import plistlib
import re
import sqlite3
import struct
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
top = os.path.dirname(here)
fixtures = os.path.join(top, "tests", "callhistory", "fixtures")
corpus = os.path.join(here, "corpus")


def seed(target, name, data):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data if isinstance(data, bytes) else data.encode())


def fuzz_string(text):
    """A string as FuzzedDataProvider's ConsumeRandomLengthString reads it:
    backslashes doubled, ended by a backslash and another byte."""
    return text.encode().replace(b"\\", b"\\\\") + b"\\n"


class ProviderInput:
    """An input as FuzzedDataProvider reads it: strings from the front,
    integers from the end (the last byte first, most significant first)."""

    def __init__(self):
        self.front = b""
        self.back = b""

    def string(self, text):
        self.front += fuzz_string(text)

    def remaining(self, data):
        self.front += data

    def byte(self, value):
        self.back += bytes([value])

    def int64(self, value):
        self.back += ((value + 2**63) % 2**64).to_bytes(8, "big")

    def uint32(self, value):
        self.back += value.to_bytes(4, "big")

    def column_value(self, value):
        """A value as FuzzStore.h binds it: its kind from the end, then the value."""
        if value is None:
            self.byte(0)
        elif isinstance(value, int):
            self.byte(1)
            self.int64(value)
        else:
            self.byte(3)
            self.string(value)

    def rows(self, rows):
        for row in rows:
            for value in row:
                self.column_value(value)

    def bytes(self):
        return self.front + self.back[::-1]


def small_database(sql):
    """A SQLite file of 512-byte pages made by the statements."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "store")
        database = sqlite3.connect(path)
        database.execute("PRAGMA page_size = 512")
        database.executescript(sql)
        database.commit()
        database.execute("VACUUM")
        database.close()
        with open(path, "rb") as file:
            return file.read()


def strings_tables():
    for path in sorted(glob.glob(os.path.join(top, "resources", "*", "*.lproj", "*.strings"))):
        parts = path.split(os.sep)
        name = "-".join(parts[-3:]).replace(".lproj", "")
        text = open(path, encoding="utf-8").read()
        seed("strings-table", name, text)
    table = {"CALL_HISTORY": "Recents", "ESCAPED": "tab\there \"quoted\" \\ back", "EMPTY": ""}
    body = "".join('"%s" = "%s";\n' % (k, v.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t"))
                   for k, v in table.items())
    seed("strings-table", "utf16.strings", "\ufeff".encode("utf-16-le") + body.encode("utf-16-le"))
    seed("strings-table", "utf16be.strings", body.encode("utf-16"))
    seed("strings-table", "xml.strings", plistlib.dumps(table, fmt=plistlib.FMT_XML))
    seed("strings-table", "binary.strings", plistlib.dumps(table, fmt=plistlib.FMT_BINARY))
    seed("strings-table", "comments.strings", '/* a comment */\n// a line\n"A" = "B"; /* trailing */\n"C"="\\U00e9";\n')


def property_lists():
    sources = glob.glob(os.path.join(top, "resources", "*", "Info.plist"))
    sources += glob.glob(os.path.join(top, "TLVelmoraSettings", "Resources", "*.plist"))
    sources += [os.path.join(top, "sim", "demo", "device.plist"), os.path.join(top, "tweak", "TLVelmora.plist")]
    for path in sorted(sources):
        name = os.path.relpath(path, top).replace(os.sep, "-")
        data = open(path, "rb").read()
        seed("property-list", name, data)
        try:
            seed("property-list", name + ".binary", plistlib.dumps(plistlib.loads(data), fmt=plistlib.FMT_BINARY))
        except Exception:
            pass
    preferences = {"VelmoraEnabled": True, "VelmoraLockScreenEnabled": False, "VelmoraCallOnTapEnabled": True,
                   "VelmoraFavoritesEnabled": True, "count": 3, "ratio": 0.5, "data": b"\x00\x01",
                   "list": [1, "two", {"three": 3}], "big": 2**63}
    seed("property-list", "preferences.binary", plistlib.dumps(preferences, fmt=plistlib.FMT_BINARY))
    seed("property-list", "preferences.xml", plistlib.dumps(preferences, fmt=plistlib.FMT_XML))
    seed("property-list", "uid.binary", plistlib.dumps({"$objects": [plistlib.UID(1)]}, fmt=plistlib.FMT_BINARY))


def string_formats():
    formats = ["%d %@", "(%ld)", "%.0f %@", "%@ (%@)", "%s and %s", "%5.2f%%", "%-10s|", "%*d", "%.*f",
               "%lld %llu %zd %hhd %hu", "%x %X %o %#x", "%c%C%lc", "%p", "%n", "%ls %S", "%e %g %a", "%'d"]
    for i, text in enumerate(formats):
        seed("string-format", "format-%02d" % i, fuzz_string(text) + b"abcdefgh01234567")


def call_history():
    schema_source = open(os.path.join(top, "platform", "callhistory", "CallHistoryStore.cpp")).read()
    schema = re.search(r'schema = R"sql\((.*?)\)sql"', schema_source, re.S).group(1)
    rows = """
INSERT INTO ZCALLRECORD (Z_PK, Z_ENT, Z_OPT, ZANSWERED, ZCALLTYPE, ZORIGINATED, ZREAD, ZDATE, ZDURATION,
    ZISO_COUNTRY_CODE, ZLOCATION, ZUNIQUE_ID, ZADDRESS)
VALUES (1, 2, 1, 1, 1, 0, 1, 500000000, 60, 'us', 'California', 'A', '4155550100'),
       (2, 2, 1, 0, 8, 1, 0, 500000100, 0, 'de', '', 'B', 'me@example.com');
"""
    # The raw-file form: the file, then the byte that chooses it (read from the end).
    seed("call-history", "store", small_database(schema + rows) + b"\x00")
    device = open(os.path.join(fixtures, "CallHistory.storedata.ios9.schema.sql")).read()
    seed("call-history", "ios9-store", small_database(device) + b"\x00")
    seed("call-history", "rows", b"\x01" * 8 + b"4155550100\\n" + b"\x03" * 64)
    # Calls of one party that merge into rows, then a newer one that joins them:
    # the reload copies the records the merge wrote into.
    columns = ["Z_PK", "Z_ENT", "Z_OPT", "ZANSWERED", "ZCALLTYPE", "ZDISCONNECTED_CAUSE", "ZFACE_TIME_DATA",
               "ZNUMBER_AVAILABILITY", "ZORIGINATED", "ZREAD", "ZDATE", "ZDURATION", "ZDEVICE_ID",
               "ZISO_COUNTRY_CODE", "ZLOCATION", "ZNAME", "ZUNIQUE_ID", "ZADDRESS"]
    calls = [(1, 0, 0, 1000, 0), (2, 0, 0, 900, 0), (3, 1, 1, 800, 60), (4, 0, 1, 700, 30)]
    added = [(5, 0, 0, 1100, 0)]
    merging = ProviderInput()
    merging.byte(1)  # not the raw-file form
    merging.byte(len(calls))
    for key, originated, answered, date, duration in calls + added:
        row = {"Z_PK": key, "Z_ENT": 2, "Z_OPT": 1, "ZANSWERED": answered, "ZCALLTYPE": 1, "ZORIGINATED": originated,
               "ZREAD": 1, "ZDATE": date, "ZDURATION": duration, "ZUNIQUE_ID": "call-%d" % key,
               "ZADDRESS": "4155550100"}
        merging.rows([[row.get(column) for column in columns]])
    seed("call-history", "merging-rows", merging.bytes())


def address_book():
    source = open(os.path.join(top, "platform", "addressbook", "ABAddressBookStore.cpp")).read()
    schema = re.search(r'schema = R"sql\((.*?)\)sql"', source, re.S).group(1)
    people = """
INSERT INTO ABMultiValueLabel (value) VALUES ('_$!<Mobile>!$_'), ('_$!<Home>!$_');
INSERT INTO ABPerson (First, Last, Organization, Kind) VALUES ('Ada', 'Lovelace', '', 0), ('', '', 'Acme', 0);
INSERT INTO ABMultiValue (record_id, property, identifier, label, value)
VALUES (1, 3, 0, 1, '(415) 555-0100'), (1, 4, 0, 2, 'ada@example.com'), (2, 3, 0, 1, '+49 30 1234567');
"""
    lookups = fuzz_string("4155550100") + fuzz_string("ADA@example.com")
    # Lookups from the front; from the end, the count of lookups (2) and the raw-file choice.
    seed("address-book", "book", lookups + small_database(schema + people) + b"\x00\x01")
    seed("address-book", "rows", lookups + b"\x01" * 32 + b"\x02\x01")


def caller_identifiers():
    identifiers = ["4155550100", "+1 (415) 555-0100", "#31#4155550100", "*#06#", "555?dial=900",
                   "evil.example/path", "me@example.com", "attacker@host:80", "", "%41", "\u00e9\u4e2d"]
    for i, identifier in enumerate(identifiers):
        for kind in range(3):
            # From the end: a fourth call type, the pick among the types, the status, FaceTime on; the
            # identifier is the rest.
            made = ProviderInput()
            made.uint32(0)
            made.byte(kind)
            made.uint32(1)
            made.byte(1)
            made.remaining(identifier.encode())
            seed("caller-url", "identifier-%02d-%d" % (i, kind), made.bytes())


def phone_numbers():
    pairs = [("(415) 555-0100", "4155550100"), ("+1 415 555 0100", "+14155550100"),
             ("030 1234567", "+49 30 1234567"), ("*#06#", "*#06#"), ("911", "112"), ("+44 20 7946 0018", "")]
    for i, (number, other) in enumerate(pairs):
        for region in (0, 1, 7):
            seed("phone-number", "number-%02d-%d" % (i, region), fuzz_string(other) + number.encode() + bytes([region]))


def contact_urls():
    labels = [(1, "_$!<Mobile>!$_"), (2, "_$!<Home>!$_"), (3, "_$!<HomePage>!$_"), (4, "_$!<Anniversary>!$_")]
    people = [(1, "Anna", "Smith", "", "-334886400"), (2, "", "", "Acme", None)]
    values = [(1, 3, 0, 1, "(415) 555-2671"), (1, 3, 1, 2, "555/../1?x=1"), (1, 4, 0, 2, "anna@example.com"),
              (1, 4, 1, 2, "a@b.c?body=hi&cc=x@y.z"), (1, 22, 0, 3, "example.com/anna"),
              (1, 22, 1, 3, "javascript:alert(1)"), (1, 46, 0, None, "https://social.example/anna"),
              (1, 12, 0, 4, "360201600"), (2, 3, 0, 1, "+1 (800) 555-0199 #31#"), (2, 4, 0, 2, "x@y@z")]
    favourites = [{"UID": 1, "Property": 3, "Identifier": 1}, {"UID": 2, "Property": 3, "Identifier": 0},
                  {"UID": 1, "Property": 4, "Identifier": 0}, {"UID": 9, "Property": 3, "Identifier": 0},
                  {"UID": 1, "Property": 4, "Identifier": 1}, "not a favourite"]
    odd = [{"UID": 1.5, "Property": 3.0e10, "Identifier": -1}, {"UID": True, "Property": 4, "Identifier": 0},
           {"UID": 2**63, "Property": 3, "Identifier": 0}, {"UID": 1, "Property": 3}]
    # From the end: the rows' value kinds and numbers and the rows' counts; from the front, their texts,
    # then the favourites list.
    for name, listed, form in [("book-and-favourites.xml", favourites, plistlib.FMT_XML),
                               ("book-and-favourites.binary", favourites, plistlib.FMT_BINARY),
                               ("odd-favourites.xml", odd, plistlib.FMT_XML)]:
        made = ProviderInput()
        made.rows(labels)
        made.byte(len(people))
        made.rows(people)
        made.byte(len(values))
        made.rows(values)
        made.remaining(plistlib.dumps(listed, fmt=form))
        seed("contact-urls", name, made.bytes())


def scripts():
    home = ["pull", "mode 2", "state", "tap 0", "detail 1", "delete 0", "filter missed", "sheet clear",
            "advance 60", 'call "+1 415 555 0100" --missed', "lock", "passcode 1234", "dismiss", "help",
            "# a comment", 'contact "Ada Lovelace" "Ada King"', "bulletin", "unknown word"]
    seed("script", "home", b"\x00" + "\n".join(home).encode() + b"\n")
    settings = ['switch "Tap to Call" off', "state", "switch Enabled on", "screenshot pane.png", "help"]
    seed("script", "settings", b"\x01" + "\r\n".join(settings).encode())
    seed("script", "quotes", b'\x00tap "unterminated\ncall "a \\" b" x\n\xff\xfe\n')


for make in (strings_tables, property_lists, string_formats, call_history, address_book, caller_identifiers,
             phone_numbers, contact_urls, scripts):
    make()
print("seeds in", corpus)
