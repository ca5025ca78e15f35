#!/usr/bin/env python3
"""Runs clang-tidy over sources, skipping a source whose clean result is known.

A source is skipped when clang-tidy found nothing in it before with the same
clang-tidy, the same .clang-tidy, the same compile command and the same
preprocessed text (the source and every header it includes). Only clean
results are kept, so a finding is reported on every run until it is fixed.

  clang_tidy_cached.py DB_FOLDER SOURCE...

The results are kept in $GLYPHVANE_TIDY_CACHE, or the user's cache folder
(glyphvane-clang-tidy). Prints clang-tidy's output; exits 1 on a finding.
"""
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import threading

NOISE = re.compile(r'^(\d+ warnings? (and \d+ errors? )?generated\.|Suppressed \d+ warnings|'
                   r'Use -header-filter|Use -system-headers)')


def cache_folder():
    chosen = os.environ.get('GLYPHVANE_TIDY_CACHE')
    if chosen:
        return chosen
    base = os.environ.get('XDG_CACHE_HOME') or os.path.join(os.path.expanduser('~'), '.cache')
    return os.path.join(base, 'glyphvane-clang-tidy')


def preprocessed(entry):
    """The source and its headers as the compiler sees them, or None."""
    words = shlex.split(entry['command']) if 'command' in entry else list(entry['arguments'])
    args, skip = [], False
    for word in words:
        if skip:
            skip = False
            continue
        if word == '-o':
            skip = True
            continue
        if word == '-c':
            continue
        args.append(word)
    run = subprocess.run(args + ['-E', '-P', '-o', '-'], cwd=entry['directory'], capture_output=True, check=False)
    return run.stdout if run.returncode == 0 else None


def main():
    db, sources = sys.argv[1], sys.argv[2:]
    top = os.getcwd()
    with open(os.path.join(db, 'compile_commands.json'), encoding='utf-8') as f:
        commands = {os.path.realpath(os.path.join(e['directory'], e['file'])): e for e in json.load(f)}
    version = subprocess.run(['clang-tidy', '--version'], capture_output=True, text=True, check=True).stdout
    with open('.clang-tidy', 'rb') as f:
        config = f.read()
    folder = cache_folder()
    try:
        os.makedirs(folder, exist_ok=True)
    except OSError:
        folder = None  # nowhere to keep results: every source is checked

    def key_of(source):
        entry = commands.get(os.path.realpath(source))
        if entry is None:
            return None
        text = preprocessed(entry)
        if text is None:
            return None
        digest = hashlib.sha256()
        # Paths of this checkout stand for any checkout of the same tree.
        for part in (version.encode(), config, entry.get('command', ' '.join(entry.get('arguments', []))).encode(),
                     source.encode()):
            digest.update(part.replace(top.encode(), b'@'))
            digest.update(b'\0')
        digest.update(text.replace(top.encode(), b'@'))
        return digest.hexdigest()

    def check(source):
        key = key_of(source)
        if folder and key and os.path.exists(os.path.join(folder, key)):
            return source, '', True
        run = subprocess.run(['clang-tidy', '-p', db, '--quiet', source], capture_output=True, text=True, check=False)
        lines = [line for line in (run.stdout + run.stderr).splitlines() if not NOISE.match(line)]
        output = '\n'.join(lines)
        clean = run.returncode == 0 and not re.search(r': (warning|error):', output)
        if clean and key and folder:
            # Written whole under a temporary name, so a kill leaves no half entry.
            temporary = os.path.join(folder, f'.{key}.{os.getpid()}.{threading.get_ident()}')
            try:
                with open(temporary, 'w', encoding='utf-8') as f:
                    f.write(source + '\n')
                os.replace(temporary, os.path.join(folder, key))
            except OSError:
                pass  # only a later run's time is lost
        return source, output, False

    found, known = False, 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for source, output, was_known in pool.map(check, sources):
            known += was_known
            if output.strip():
                print(output, flush=True)
            if re.search(r': (warning|error):', output):
                found = True
    print(f'clang-tidy: {known} of {len(sources)} sources known clean from an earlier run', flush=True)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
