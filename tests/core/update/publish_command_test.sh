#!/usr/bin/env bash
# vm_publish from the command line: a key pair kept from other users and never overwritten, a signed
# and an unsigned release, a change of signing key, and refusals that leave the tree as it was.
set -euo pipefail
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work/files/Plugins"
printf 'snow' >"$work/files/Plugins/snow.dll"
printf 'wizard' >"$work/files/velmo.exe"
fail() { echo "FAIL: $*" >&2; exit 1; }

public=$("$tool" keygen "$work/secret.key")
[[ $public =~ ^[0-9a-f]{64}$ ]] || fail "public key: $public"
grep -qE '^[0-9a-f]{128}$' "$work/secret.key" || fail "secret key file"
[ "$(stat -c %a "$work/secret.key")" = 600 ] || fail "the secret key is readable by others: $(stat -c %a "$work/secret.key")"
before=$(cat "$work/secret.key")
if "$tool" keygen "$work/secret.key" 2>"$work/keygen.err"; then fail "keygen overwrote a key"; fi
grep -q 'exists already' "$work/keygen.err" || fail "keygen refusal: $(cat "$work/keygen.err")"
[ "$(cat "$work/secret.key")" = "$before" ] || fail "a refused keygen changed the key"

"$tool" release "$work/files" "$work/www" --version 1.01 --key "$work/secret.key" \
  --name "Plugins/snow.dll=Snowing" | grep -qx 'published release 1, signed' || fail "signed release"
"$tool" release "$work/files" "$work/www" --version 1.02 | grep -qx 'published release 2, unsigned' || fail "unsigned release"
[ "$(cat "$work/www/release")" = 2 ] || fail "release number"
[ "$(stat -c %s "$work/www/list.1.sig")" = 64 ] || fail "signature size"
[ ! -e "$work/www/list.2.sig" ] || fail "an unsigned release has no signature"
grep -qP '^Plugins/snow.dll.1\t1.01\tSnowing\t\d+\t[0-9a-f]{64}\r$' "$work/www/list.1" || fail "list line"
grep -qP '^velmo.exe.2\t1.02\tvelmo.exe\t\d+\t[0-9a-f]{64}\r$' "$work/www/list.2" || fail "default display name"
[ -f "$work/www/download/Plugins/snow.dll.1" ] && [ -f "$work/www/download/velmo.exe.2" ] || fail "downloads"

echo nonsense >"$work/bad.key"
for arguments in "--version" "--key $work/secret.key" "--version 2 --key $work/bad.key" "--version 2 --colour red"; do
  # shellcheck disable=SC2086
  if "$tool" release "$work/files" "$work/www" $arguments 2>/dev/null; then fail "accepted: $arguments"; fi
done
[ "$(cat "$work/www/release")" = 2 ] || fail "a refused run changed the release"
[ ! -e "$work/www/list.3" ] || fail "a refused run wrote a list"

next=$("$tool" keygen "$work/next.key")
if "$tool" release "$work/files" "$work/www" --version 3 --key "$work/secret.key" --next-key "${next:1}" 2>/dev/null; then
  fail "accepted a next key that is no key"
fi
"$tool" release "$work/files" "$work/www" --version 3 --key "$work/secret.key" --next-key "$next" |
  grep -qx 'published release 3, signed; later releases are signed with the next key' || fail "change of key"
grep -qP "^3\t$next\t[0-9a-f]{128}\r\$" "$work/www/keys" || fail "keys line: $(cat "$work/www/keys")"
if "$tool" release "$work/files" "$work/www" --version 4 --key "$work/secret.key" 2>/dev/null; then
  fail "the old key signed after the change"
fi
"$tool" release "$work/files" "$work/www" --version 4 --key "$work/next.key" | grep -qx 'published release 4, signed' ||
  fail "release with the next key"
echo "vm_publish: all good"
