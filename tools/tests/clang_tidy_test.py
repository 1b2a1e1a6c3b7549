#!/usr/bin/env python3
"""clang-tidy over our sources in a build's compile_commands.json, each file
checked again only when what clang-tidy would read of it changed.

A file that passed is remembered by a hash of all clang-tidy reads: the
clang-tidy program itself and its libraries, every .clang-tidy of the source, the header filter,
the file's compile command and the file preprocessed by that command with its
comments (NOLINT) and macro definitions, every header included; the source
folder's path is taken out of the command and the text, so that a fresh clone
finds what another clone checked. What failed is not remembered.

Usage: clang_tidy_test.py CLANG_TIDY BUILD_DIR SOURCE_DIR FILE_REGEX
  FILE_REGEX  the files to check and whose headers to report, as
              run-clang-tidy's and clang-tidy's -header-filter
The hashes are kept in $XDG_CACHE_HOME/lottopreis/clang-tidy (or
~/.cache/...); one not used for 30 days is removed.
"""
import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import time


def common_hash(clang_tidy, source_dir, file_regex):
    digest = hashlib.sha256()
    program = pathlib.Path(clang_tidy).resolve()
    digest.update(program.read_bytes())
    # Debian's clang-tidy is mostly its libraries (LLVM's, clang's), whose
    # files another package version replaces with others of another date. A
    # script in its place (the test's) has none.
    libraries = subprocess.run(['ldd', program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               text=True).stdout
    for library in sorted(re.findall(r'=> (/\S+)', libraries)):
        status = os.stat(library)
        digest.update(f'{library} {status.st_size} {status.st_mtime_ns}\0'.encode())
    for folder, folders, files in os.walk(source_dir):
        # Build trees and the history hold no configuration of ours.
        folders[:] = sorted(f for f in folders if f not in ('.git', 'build'))
        if '.clang-tidy' in files:
            config = pathlib.Path(folder, '.clang-tidy')
            digest.update(str(config.relative_to(source_dir)).encode() + b'\0' + config.read_bytes())
    digest.update(file_regex.replace(source_dir, '@top@').encode())
    return digest


def preprocessing_command(arguments):
    """The compile command made to write the file preprocessed to standard
    output, with the precompiled header's headers included as text."""
    result = []
    skip = 0
    for i, argument in enumerate(arguments):
        if skip:
            skip -= 1
        elif argument in ('-o', '-MF', '-MT', '-MQ'):
            skip = 1
        elif argument in ('-c', '-MD', '-MMD'):
            pass
        elif argument == '-Xclang' and arguments[i + 1:i + 2] == ['-include-pch']:
            skip = 3
        else:
            result.append(argument)
    return result + ['-E', '-C', '-dD', '-o', '-']


def check(entry, common, clang_tidy, build_dir, source_dir, file_regex, cache):
    arguments = entry.get('arguments') or shlex.split(entry['command'])
    text = subprocess.run(preprocessing_command(arguments), cwd=entry['directory'], check=True,
                          stdout=subprocess.PIPE).stdout
    digest = common.copy()
    for part in (shlex.join(arguments).encode(), text):
        digest.update(part.replace(source_dir.encode(), b'@top@') + b'\0')
    passed = cache / digest.hexdigest()
    if passed.exists():
        passed.touch()
        return None
    run = subprocess.run([clang_tidy, '-p', build_dir, '--quiet', '--header-filter=' + file_regex, entry['file']],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        # Without clang's count of what it left unsaid in headers not ours.
        return ''.join(line for line in run.stdout.splitlines(keepends=True)
                       if not re.fullmatch(r'\d+ warnings? generated\.\n', line))
    passed.touch()
    return None


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    clang_tidy, build_dir, source_dir, file_regex = sys.argv[1:]
    cache = pathlib.Path(os.environ.get('XDG_CACHE_HOME') or pathlib.Path.home() / '.cache', 'lottopreis', 'clang-tidy')
    cache.mkdir(parents=True, exist_ok=True)
    for old in cache.iterdir():
        if old.stat().st_mtime < time.time() - 30 * 86400:
            old.unlink(missing_ok=True)
    entries = [e for e in json.loads(pathlib.Path(build_dir, 'compile_commands.json').read_text())
               if re.search(file_regex, e['file'])]
    if not entries:
        sys.exit(f'FAIL: no file of {build_dir}/compile_commands.json matches {file_regex}')
    common = common_hash(clang_tidy, source_dir, file_regex)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        failures = [f for f in pool.map(lambda e: check(e, common, clang_tidy, build_dir, source_dir, file_regex, cache),
                                        entries) if f is not None]
    for failure in failures:
        print(failure, end='')
    if failures:
        sys.exit(f'FAIL: clang-tidy: {len(failures)} of {len(entries)} files')
    print(f'clang-tidy: {len(entries)} files clean')


main()
