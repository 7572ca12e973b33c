# bash completion for korimbe, the window program             -*- shell-script -*-
# Installed as share/bash-completion/completions/korimbe; may also be
# sourced by hand. Needs nothing from the bash-completion package.

_korimbe() {
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    compopt -o filenames
    if [[ $prev == --settings-dir ]]; then
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    elif [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '-h --help --help-all -v --version --settings-dir' -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}

complete -F _korimbe korimbe
