#!/usr/bin/env python3
"""Writes a small library file with Python's plistlib, laid out as the music application lays it out:
each key with its scalar value on one line, CR LF line ends, "&" as "&#38;".

write_app_library.py OUT [--values-next-line] [--lf] [--no-master]
  --values-next-line: plistlib's own layout, each value on the line after its key.
  --lf: LF line ends.
  --no-master: the library playlist is left out.
"""
import argparse
import datetime
import plistlib
import re

SMART_INFO = bytes.fromhex("0101000300000002000000190000000000000007")

parser = argparse.ArgumentParser()
parser.add_argument("out")
parser.add_argument("--values-next-line", action="store_true")
parser.add_argument("--lf", action="store_true")
parser.add_argument("--no-master", action="store_true")
options = parser.parse_args()

tracks = {}
for number, (name, comments) in enumerate([("First", "one line\ntwo lines"), ("Second", "plain")], start=1):
    tracks[str(number)] = {
        "Track ID": number,
        "Name": name,
        "Kind": "MPEG audio file",
        "Comments": comments,
        "Play Count": 3,
        # 01:19:25 PST on the day the clocks of Los Angeles went back, the second time that hour began.
        "Play Date": 3466286365,
        "Play Date UTC": datetime.datetime(2013, 11, 3, 9, 19, 25),
        "Persistent ID": "00000000000000%02X" % number,
        "Track Type": "File",
        "Location": "file://localhost/srv/R&B/%s.mp3" % name,
    }
playlists = [
    {"Name": "Library", "Master": True, "Playlist ID": 100, "Playlist Persistent ID": "00000000000000A0",
     "Visible": False, "All Items": True, "Playlist Items": [{"Track ID": 1}, {"Track ID": 2}]},
    {"Name": "Music", "Playlist ID": 101, "Playlist Persistent ID": "00000000000000A1", "Distinguished Kind": 4,
     "All Items": True, "Playlist Items": [{"Track ID": 1}]},
    {"Name": "90s Music", "Playlist ID": 102, "Playlist Persistent ID": "00000000000000A2",
     "Distinguished Kind": 26, "All Items": True, "Smart Info": SMART_INFO, "Smart Criteria": SMART_INFO},
    {"Name": "Voice Memos", "Playlist ID": 103, "Playlist Persistent ID": "00000000000000A3",
     "Distinguished Kind": 65, "All Items": True},
    {"Name": "Mix", "Playlist ID": 104, "Playlist Persistent ID": "00000000000000A4", "All Items": True,
     "Playlist Items": [{"Track ID": 2}]},
]
if options.no_master:
    playlists = playlists[1:]
library = {
    "Major Version": 1,
    "Minor Version": 1,
    "Date": datetime.datetime(2014, 1, 2, 3, 4, 5),
    "Application Version": "12.10.2.3",
    "Features": 5,
    "Show Content Ratings": True,
    "Music Folder": "file://localhost/srv/R&B/iTunes%20Media/",
    "Library Persistent ID": "0123456789ABCDEF",
    "Tracks": tracks,
    "Playlists": playlists,
}
text = plistlib.dumps(library, sort_keys=False).decode("utf-8")
text = text.replace("&amp;", "&#38;")
if not options.values_next_line:
    text = re.sub(r"(</key>)\n\t*(<(?:string|integer|date|real|true/|false/)>?)", r"\1\2", text)
if not options.lf:
    text = text.replace("\n", "\r\n")
with open(options.out, "wb") as out:
    out.write(text.encode("utf-8"))
