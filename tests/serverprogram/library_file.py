#!/usr/bin/env python3
"""The music application's library file, written and read by Python's own property-list code, as
another program would: the tests hand the server program a library it did not write, and read what it
left without its own reader.

  library_file.py write LIBRARY MUSIC_FOLDER SONG...   each SONG is FILE|NAME|ARTIST|ALBUM|GENRE|TRACK
  library_file.py read LIBRARY                          prints the file of each track, one a line
  library_file.py titles LIBRARY                        prints the name of each track, one a line
  library_file.py playlists LIBRARY                     prints the name of each playlist, one a line
  library_file.py add LIBRARY SONG...                   the user adds songs whose files are in place
  library_file.py remove LIBRARY FILE                   the user deletes the song of FILE, file and all
  library_file.py songs LIBRARY                         prints NAME<TAB>FILE of each track, one a line
  library_file.py touch LIBRARY FILE                    the user changed FILE: its size and date follow
"""
import datetime
import os
import plistlib
import secrets
import sys
import urllib.parse

PREFIX = "file://localhost"


def location(path):
    return PREFIX + urllib.parse.quote(path)


def persistent_id():
    return secrets.token_hex(8).upper()


def track(track_id, song):
    path, name, artist, album, genre, number = song.split("|")
    modified = datetime.datetime.fromtimestamp(os.path.getmtime(path), datetime.timezone.utc)
    return {
        "Track ID": track_id,
        "Name": name,
        "Artist": artist,
        "Album": album,
        "Genre": genre,
        "Kind": "MPEG audio file",
        "Size": os.path.getsize(path),
        "Total Time": 1500,
        "Track Number": int(number),
        "Date Modified": modified.replace(tzinfo=None),
        "Date Added": datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None, microsecond=0),
        "Bit Rate": 32,
        "Sample Rate": 32000,
        "Persistent ID": persistent_id(),
        "Track Type": "File",
        "Location": location(path),
        "File Folder Count": 4,
        "Library Folder Count": 1,
    }


def write(library, music_folder, songs):
    tracks = {}
    for index, song in enumerate(songs):
        track_id = 1000 + 2 * index
        tracks[str(track_id)] = track(track_id, song)
    master = {
        "Name": "Library",
        "Master": True,
        "Playlist ID": 5000,
        "Playlist Persistent ID": persistent_id(),
        "Visible": False,
        "All Items": True,
        "Playlist Items": [{"Track ID": item["Track ID"]} for item in tracks.values()],
    }
    document = {
        "Major Version": 1,
        "Minor Version": 1,
        "Date": datetime.datetime.now(datetime.timezone.utc).replace(tzinfo=None, microsecond=0),
        "Application Version": "12.9.5.5",
        "Features": 5,
        "Show Content Ratings": True,
        "Music Folder": location(music_folder.rstrip("/") + "/"),
        "Library Persistent ID": persistent_id(),
        "Tracks": tracks,
        "Playlists": [master],
    }
    os.makedirs(os.path.dirname(library), exist_ok=True)
    with open(library, "wb") as file:
        plistlib.dump(document, file, fmt=plistlib.FMT_XML, sort_keys=False)


def file_of(item):
    place = item.get("Location", "")
    return urllib.parse.unquote(place[len(PREFIX):]) if place.startswith(PREFIX) else None


def tracks_of(library):
    with open(library, "rb") as file:
        return plistlib.load(file).get("Tracks", {}).values()


def read(library):
    for item in tracks_of(library):
        if file_of(item):
            print(file_of(item))


def titles(library):
    for item in tracks_of(library):
        print(item.get("Name", ""))


def songs(library):
    for item in tracks_of(library):
        if file_of(item):
            print(item.get("Name", "") + "\t" + file_of(item))


def touch(library, path):
    with open(library, "rb") as file:
        document = plistlib.load(file)
    changed = [item for item in document.get("Tracks", {}).values() if file_of(item) == path]
    if not changed:
        sys.exit("no track of " + path)
    modified = datetime.datetime.fromtimestamp(os.path.getmtime(path), datetime.timezone.utc)
    for item in changed:
        item["Size"] = os.path.getsize(path)
        item["Date Modified"] = modified.replace(tzinfo=None)
    with open(library, "wb") as file:
        plistlib.dump(document, file, fmt=plistlib.FMT_XML, sort_keys=False)


def renew(library):
    with open(library, "rb") as file:
        document = plistlib.load(file)
    document["Library Persistent ID"] = persistent_id()
    with open(library, "wb") as file:
        plistlib.dump(document, file, fmt=plistlib.FMT_XML, sort_keys=False)


def playlists(library):
    with open(library, "rb") as file:
        for playlist in plistlib.load(file).get("Playlists", []):
            print(playlist.get("Name", ""))


def add(library, songs):
    with open(library, "rb") as file:
        document = plistlib.load(file)
    tracks = document.setdefault("Tracks", {})
    master = next(playlist for playlist in document["Playlists"] if playlist.get("Master"))
    next_id = max([int(key) for key in tracks] + [998]) + 2
    for song in songs:
        tracks[str(next_id)] = track(next_id, song)
        master.setdefault("Playlist Items", []).append({"Track ID": next_id})
        next_id += 2
    with open(library, "wb") as file:
        plistlib.dump(document, file, fmt=plistlib.FMT_XML, sort_keys=False)


def remove(library, path):
    with open(library, "rb") as file:
        document = plistlib.load(file)
    tracks = document.get("Tracks", {})
    gone = [key for key, item in tracks.items() if file_of(item) == path]
    if not gone:
        sys.exit("no track of " + path)
    for key in gone:
        del tracks[key]
    for playlist in document.get("Playlists", []):
        items = playlist.get("Playlist Items", [])
        playlist["Playlist Items"] = [item for item in items if str(item.get("Track ID")) not in gone]
    with open(library, "wb") as file:
        plistlib.dump(document, file, fmt=plistlib.FMT_XML, sort_keys=False)
    os.remove(path)


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], sys.argv[4:])
    elif len(sys.argv) >= 4 and sys.argv[1] == "add":
        add(sys.argv[2], sys.argv[3:])
    elif len(sys.argv) == 3 and sys.argv[1] == "read":
        read(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "renew":
        renew(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] in ("titles", "playlists", "songs"):
        {"titles": titles, "playlists": playlists, "songs": songs}[sys.argv[1]](sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] in ("remove", "touch"):
        {"remove": remove, "touch": touch}[sys.argv[1]](sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
