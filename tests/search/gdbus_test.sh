#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed registration files, and the provider called with gdbus as a
# desktop would call it. Runs inside run_session.sh (a private session bus
# whose service files are the prefix's, LC_ALL=C.UTF-8).
#
#   run_session.sh PREFIX C.UTF-8 . bash gdbus_test.sh ANSWERS
#
# ANSWERS is the build's tramelo_search_answers: the query reading's own
# answers, from which the expected ids and texts are taken.
set -uo pipefail
prefix=$(realpath "${TRAMELO_TEST_PREFIX:?run through run_session.sh}")
answers=${1:?usage: gdbus_test.sh ANSWERS}
# shellcheck source=tests/support/test_lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../support/test_lib.sh"
skip_without_tools gdbus python3

# The value of KEY in a key file's group (first match), as it stands.
value() {
    local file=$1 group=$2 key=$3
    awk -v group="[$group]" -v key="$key" '
        /^\[/ { inside = ($0 == group) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$file"
}

bus_name=org.example.Tramelo.SearchProvider
gnome_path=/org/example/Tramelo/SearchProvider
ini=$prefix/share/gnome-shell/search-providers/org.example.Tramelo.search-provider.ini
service=$prefix/share/dbus-1/services/$bus_name.service
runner=$prefix/share/krunner/dbusplugins/org.example.Tramelo.desktop

# GNOME Shell's provider file, and the desktop file it belongs to.
if [ -f "$ini" ]; then
    group="Shell Search Provider"
    desktop_id=$(value "$ini" "$group" DesktopId)
    [ "$(value "$ini" "$group" BusName)" = "$bus_name" ] || fail "the provider file's BusName"
    [ "$(value "$ini" "$group" ObjectPath)" = "$gnome_path" ] || fail "the provider file's ObjectPath"
    [ "$(value "$ini" "$group" Version)" = 2 ] || fail "the provider file's Version is not 2"
    desktop=$prefix/share/applications/$desktop_id
    if [ -n "$desktop_id" ] && [ -f "$desktop" ]; then
        # The Shell shows the provider only while the application is shown.
        for key in NoDisplay Hidden; do
            [ "$(value "$desktop" "Desktop Entry" "$key")" = true ] && fail "$desktop_id has $key=true"
        done
        only=$(value "$desktop" "Desktop Entry" OnlyShowIn)
        [ -z "$only" ] || [[ ";$only" == *";GNOME;"* ]] || fail "$desktop_id is not shown in GNOME"
        [[ ";$(value "$desktop" "Desktop Entry" NotShowIn)" == *";GNOME;"* ]] && fail "$desktop_id is hidden in GNOME"
    else
        fail "the provider file's DesktopId '$desktop_id' is not an installed desktop file"
    fi
else
    fail "$ini is not installed"
fi

# D-Bus activation.
if [ -f "$service" ]; then
    [ "$(value "$service" "D-BUS Service" Name)" = "$bus_name" ] || fail "the .service file's Name"
    exec_path=$(value "$service" "D-BUS Service" Exec)
    [ "$(realpath "$exec_path")" = "$prefix/libexec/tramelo/tramelo-search" ] || fail "the .service file starts '$exec_path'"
    [ -x "$exec_path" ] || fail "$exec_path is not an installed program"
else
    fail "$service is not installed"
fi

# KRunner's runner file.
if [ -f "$runner" ]; then
    group="Desktop Entry"
    [ "$(value "$runner" "$group" X-Plasma-API)" = DBus ] || fail "X-Plasma-API is not DBus"
    [ "$(value "$runner" "$group" X-Plasma-DBusRunner-Service)" = "$bus_name" ] || fail "X-Plasma-DBusRunner-Service"
    [ "$(value "$runner" "$group" X-Plasma-DBusRunner-Path)" = /runner ] || fail "X-Plasma-DBusRunner-Path"
    [ "$(value "$runner" "$group" X-KDE-PluginInfo-EnabledByDefault)" = true ] || fail "the runner is not enabled by default"
    [ -n "$(value "$runner" "$group" X-Plasma-Runner-Match-Regex)" ] || fail "the runner has no match regex"
    # The runner's version is the release's, which tramelo-convert also reports.
    release=$("$prefix/bin/tramelo-convert" --version)
    [ "$(value "$runner" "$group" X-KDE-PluginInfo-Version)" = "${release#tramelo-convert }" ] ||
        fail "the runner's version is not the release's ($release)"
else
    fail "$runner is not installed"
fi

# Both interfaces as introspection shows them, against the desktops' own
# definitions of their signatures.
introspection() { gdbus introspect --session --dest "$bus_name" --object-path "$1" --xml; }
python3 - "$(introspection "$gnome_path")" "$(introspection /runner)" <<'PY' || fail "the interfaces differ from the desktops' definitions"
import sys
import xml.etree.ElementTree as ET

expected = {
    "org.gnome.Shell.SearchProvider2": {
        "GetInitialResultSet": (["as"], ["as"]),
        "GetSubsearchResultSet": (["as", "as"], ["as"]),
        "GetResultMetas": (["as"], ["aa{sv}"]),
        "ActivateResult": (["s", "as", "u"], []),
        "LaunchSearch": (["as", "u"], []),
    },
    "org.kde.krunner1": {
        "Actions": ([], ["a(sss)"]),
        "Match": (["s"], ["a(sssida{sv})"]),
        "Run": (["s", "s"], []),
        "Teardown": ([], []),
    },
}
ok = True
for xml in sys.argv[1:]:
    for interface in ET.fromstring(xml).iter("interface"):
        methods = expected.pop(interface.get("name"), None)
        if methods is None:
            continue
        for method in interface.iter("method"):
            args = method.findall("arg")
            found = ([a.get("type") for a in args if a.get("direction", "in") == "in"],
                     [a.get("type") for a in args if a.get("direction") == "out"])
            want = methods.pop(method.get("name"), None)
            if want is not None and want != found:
                print(f"{method.get('name')}: {found}, expected {want}")
                ok = False
        for name in methods:
            print(f"{interface.get('name')} lacks {name}")
            ok = False
for name in expected:
    print(f"{name} is not exported")
    ok = False
sys.exit(0 if ok else 1)
PY

# The calls shown in docs/desktops.md, each answered with what the query
# reading answers.
call() { gdbus call --session --dest "$bus_name" "$@" 2>&1; }
IFS=$'\t' read -r id name value description < <("$answers" . '1 mile to n mile')
[ -n "${description:-}" ] || fail_now "$answers gave no answer to '1 mile to n mile'"
ids=$(call --object-path "$gnome_path" --method org.gnome.Shell.SearchProvider2.GetInitialResultSet \
    "['1','mile','to','n','mile']")
[ "$ids" = "(['$id'],)" ] || fail "GetInitialResultSet gave $ids"
metas=$(call --object-path "$gnome_path" --method org.gnome.Shell.SearchProvider2.GetResultMetas "['$id']")
for field in "'name': <'$name'>" "'clipboardText': <'$value'>" \
    "'description': <'$description'>" "'icon': <'tramelo'>" "'id': <'$id'>"; do
    [[ "$metas" == *"$field"* ]] || fail "GetResultMetas lacks $field: $metas"
done
matches=$(call --object-path /runner --method org.kde.krunner1.Match '1 mile to n mile')
[[ "$matches" == "([('$id', '$name', 'tramelo', 100, 1.0, {"* ]] ||
    fail "Match gave $matches"
none=$(call --object-path /runner --method org.kde.krunner1.Match 'mile to n mile')
[ "$none" = "(@a(sssida{sv}) [],)" ] || fail "Match of a query without a number gave $none"
none=$(call --object-path "$gnome_path" --method org.gnome.Shell.SearchProvider2.GetInitialResultSet "['1','m','to','kg']")
[ "$none" = "(@as [],)" ] || fail "GetInitialResultSet of two categories gave $none"

finish "The registration files and the gdbus calls are as documented"
