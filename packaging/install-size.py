#!/usr/bin/env python3
"""How much a list of Debian packages installs on a fresh Debian 12, measured from this machine.

A fresh system is taken to hold the packages of priority "required", the essential ones and apt,
with everything they depend on (what debootstrap's minbase variant installs, as in the official
container image). apt is asked, against that pretended package state, what it would install with
--no-install-recommends, and the Installed-Size fields of those packages are added up. Nothing is
installed or downloaded; apt's package lists of this machine (apt-get update) are all it reads.

    packaging/install-size.py build-essential cmake ninja-build libssl-dev qtbase5-dev
"""
import os
import re
import subprocess
import sys
import tempfile


def stanzas(text):
    for block in text.split('\n\n'):
        fields, key = {}, None
        for line in block.split('\n'):
            if line.startswith((' ', '\t')) and key:
                fields[key] += '\n' + line
            elif ':' in line:
                key, value = line.split(':', 1)
                fields[key] = value.strip()
        if 'Package' in fields:
            yield fields, block


def first_choices(fields):
    for key in ('Pre-Depends', 'Depends'):
        for dependency in fields.get(key, '').split(','):
            name = dependency.split('|')[0].strip().split(' ')[0].split(':')[0]
            if name:
                yield name


def main(packages):
    available = {}
    for fields, block in stanzas(subprocess.run(['apt-cache', 'dumpavail'], capture_output=True,
                                                text=True, check=True).stdout):
        available.setdefault(fields['Package'], (fields, block))

    base = {name for name, (fields, _) in available.items()
            if fields.get('Priority') == 'required' or fields.get('Essential') == 'yes'} | {'apt'}
    base &= available.keys()
    pending = list(base)
    while pending:
        for name in first_choices(available[pending.pop()][0]):
            if name in available and name not in base:
                base.add(name)
                pending.append(name)

    with tempfile.NamedTemporaryFile('w', delete=False) as status:
        for name in sorted(base):
            block = [line for line in available[name][1].split('\n') if not line.startswith('Status:')]
            block.insert(1, 'Status: install ok installed')
            status.write('\n'.join(block) + '\n\n')
    try:
        simulated = subprocess.run(['apt-get', 'install', '--simulate', '--no-install-recommends',
                                    '-o', 'Dir::State::status=' + status.name, '-o', 'Debug::NoLocking=1']
                                   + packages, capture_output=True, text=True)
    finally:
        os.unlink(status.name)
    if simulated.returncode != 0:
        sys.exit(simulated.stdout + simulated.stderr)
    installed = [name.split(':')[0] for name in re.findall(r'^Inst (\S+)', simulated.stdout, re.M)]
    kib = sum(int(available[name][0].get('Installed-Size', 0)) for name in installed)
    print(f'{len(installed)} packages, {kib * 1024 / 1e6:.0f} MB ({kib / 1024:.0f} MiB) installed '
          f'on a fresh system of {len(base)} packages')


if __name__ == '__main__':
    main(sys.argv[1:])
