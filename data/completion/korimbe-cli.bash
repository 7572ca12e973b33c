# bash completion for korimbe-cli                           -*- shell-script -*-
# Installed as share/bash-completion/completions/korimbe-cli; may also be
# sourced by hand. Needs nothing from the bash-completion package.

# The values `settings set` and the encoding options take, by field. A field
# with no words takes free text (a font, a colour, a number) and gets none.
declare -gA _korimbe_cli_words=(
    [mode]="1 2 3 4" [extension]="1 2" [upperCaseExtension]="0 1"
    [escapeQuote]="0 1" [escapeAmp]="0 1" [escapeLt]="0 1" [escapeGt]="0 1"
    [linkUrls]="0 1" [widenKana]="0 1" [eightTag]="0"
    [fontName]="" [fontStyle]="" [fontSize]="" [textColor]="" [backColor]=""
    [textAlign]="1 2 3 4"
    [marginTop]="" [marginLeft]="" [marginRight]="" [marginBottom]=""
    [lineSpacing]="" [lineSpacingUnit]="mm cm in pt pc em ex px % 倍"
    [letterSpacing]="" [letterSpacingUnit]="mm cm in pt pc em ex px %"
    [inputEncoding]="sjis shift_jis Shift_JIS shift-jis cp932 ms932 windows-31j utf8 utf-8 UTF-8 auto"
    [outputEncoding]="sjis shift_jis Shift_JIS shift-jis cp932 ms932 windows-31j utf8 utf-8 UTF-8"
    [declareCharset]="0 1" [linkHttps]="0 1"
)

# _korimbe_cli_reply WORD... : the words that start with $cur, each quoted
# for the command line (setting names may hold spaces).
_korimbe_cli_reply() {
    local plain=${cur//\\/} word
    for word in "$@"; do
        [[ $word == "$plain"* ]] && COMPREPLY+=("$(printf '%q' "$word")")
    done
}

# The setting names, asked of the program being completed, with the folder
# the command line names; nothing when it cannot say.
_korimbe_cli_names() {
    local program=${words[0]/#\~/$HOME}
    type -P -- "$program" >/dev/null || program=korimbe-cli
    local -a args=()
    [[ -n $settings_dir ]] && args=(--settings-dir "${settings_dir/#\~/$HOME}")
    "$program" "${args[@]}" settings list 2>/dev/null </dev/null
}

_korimbe_cli() {
    COMPREPLY=()
    # bash splits FIELD=VALUE and --option=VALUE at '='; join them back.
    local -a words=()
    local cword=0 i
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        if ((i > 1)) && [[ ${COMP_WORDS[i]} == = || ${COMP_WORDS[i - 1]} == = ]]; then
            words[-1]+=${COMP_WORDS[i]}
        else
            words+=("${COMP_WORDS[i]}")
        fi
        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
    local cur=${words[cword]} prev=${words[cword - 1]}

    # The command, the settings action and the folder, from the words before.
    local command='' action='' settings_dir='' operands=0 word
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        case $word in
            --settings-dir) settings_dir=${words[i + 1]}; ((i++)) ;;
            --settings-dir=*) settings_dir=${word#*=} ;;
            -s | --setting | -o | --output | --list | -j | --jobs | --input-encoding | --output-encoding) ((i++)) ;;
            -?*) ;;
            *)
                if [[ -z $command ]]; then command=$word
                elif [[ $command == settings && -z $action ]]; then action=$word
                else ((operands++))
                fi ;;
        esac
    done

    # The value of an option, as the next word or after '='.
    local option=$prev
    if [[ $cur == --*=* ]]; then
        option=${cur%%=*}
        cur=${cur#*=}
    elif [[ $prev == -* && $prev == *=* ]]; then
        option=''
    fi
    case $option in
        --settings-dir)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            return ;;
        -s | --setting)
            local -a names
            mapfile -t names < <(_korimbe_cli_names)
            _korimbe_cli_reply "${names[@]}"
            return ;;
        -o | --output)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
            return ;;
        --list)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
            return ;;
        -j | --jobs)
            return ;;
        --input-encoding)
            # shellcheck disable=SC2086 # a list of words
            _korimbe_cli_reply ${_korimbe_cli_words[inputEncoding]}
            return ;;
        --output-encoding)
            # shellcheck disable=SC2086
            _korimbe_cli_reply ${_korimbe_cli_words[outputEncoding]}
            return ;;
    esac

    local common='--settings-dir -h --help -V -v --version --list-encodings'
    if [[ $cur == -* ]]; then
        case $command in
            convert)
                # shellcheck disable=SC2086
                _korimbe_cli_reply $common -s --setting -o --output --list -j --jobs --keep-going -q --quiet \
                    --input-encoding --output-encoding ;;
            *)
                # shellcheck disable=SC2086
                _korimbe_cli_reply $common ;;
        esac
        return
    fi

    case $command in
        '')
            _korimbe_cli_reply convert settings ;;
        convert)
            compopt -o filenames
            mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
        settings)
            if [[ -z $action ]]; then
                _korimbe_cli_reply list show set delete path
            elif [[ $action == @(show|set|delete) && $operands == 0 ]]; then
                local -a names
                mapfile -t names < <(_korimbe_cli_names)
                _korimbe_cli_reply "${names[@]}"
            elif [[ $action == set ]]; then
                if [[ $cur == *=* ]]; then
                    local field=${cur%%=*}
                    cur=${cur#*=}
                    # shellcheck disable=SC2086
                    _korimbe_cli_reply ${_korimbe_cli_words[$field]}
                else
                    local -a fields=()
                    for field in "${!_korimbe_cli_words[@]}"; do fields+=("$field="); done
                    _korimbe_cli_reply "${fields[@]}"
                    compopt -o nospace
                fi
            fi ;;
    esac
}

complete -F _korimbe_cli korimbe-cli
