#!/usr/bin/env bash
# Renders a manual page from a program's own --help text, so that the two cannot drift:
#   render-man.sh PROGRAM TEMPLATE CHANGELOG OUTPUT
# The template (troff) holds what --help does not say; in it, @HELP@ stands for the output
# of "PROGRAM --help" and @COMMANDS@ for one subsection per command of the list under
# "Commands:" in that output, each with "PROGRAM COMMAND --help". @VERSION@ becomes the
# program's --version and @DATE@ the date of the newest change-log entry (the page is the
# same on every build of the same release).
set -euo pipefail
program=$1 template=$2 changelog=$3 output=$4

# Help text as troff that is printed as it stands: a line is never taken for a request, a
# backslash is printed as one, and "-" is the minus of options, not a hyphen.
verbatim() {
  echo ".nf"
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
  echo ".fi"
}

raw_help=$("$program" --help)
help=$(verbatim <<<"$raw_help")
commands=""
while read -r command; do
  commands+=".SS $command"$'\n'
  commands+=$("$program" "$command" --help | verbatim)$'\n'
done < <(sed -n '/^Commands:$/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$raw_help")
version=$("$program" --version | sed 's/^[^ ]* //')
stamp=$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)
date=$(LC_ALL=C date -u -d "$stamp" +%Y-%m-%d)

{
  while IFS= read -r line; do
    case "$line" in
    @HELP@) printf '%s\n' "$help" ;;
    @COMMANDS@) printf '%s' "$commands" ;;
    *)
      line=${line//@VERSION@/$version}
      printf '%s\n' "${line//@DATE@/$date}"
      ;;
    esac
  done <"$template"
} >"$output.tmp"
mv "$output.tmp" "$output"
