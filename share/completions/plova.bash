# bash completion for plova
_plova() {
    local cur prev words cword cmd
    # L=FILE,FILE is one word to us, though bash breaks words at "=".
    if declare -F _init_completion >/dev/null; then
        _init_completion -n = || return
    else
        words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
        cur=${words[cword]} prev=${words[cword - 1]}
    fi
    cmd=${words[1]}
    local slots="--slot --fmt --num --cmt --saved --example --page"
    if [ "$cword" -eq 1 ]; then
        COMPREPLY=($(compgen -W "view check render --help --version" -- "$cur"))
        return
    fi
    case $prev in
    -o | --output)
        COMPREPLY=($(compgen -f -X '!*.@(png|pdf|svg|wmf|emf|PNG|PDF|SVG|WMF|EMF)' -- "$cur")
                   $(compgen -d -- "$cur"))
        compopt -o filenames 2>/dev/null
        return ;;
    --format)
        COMPREPLY=($(compgen -W "png pdf svg wmf emf" -- "$cur"))
        return ;;
    --saved)
        COMPREPLY=($(compgen -d -- "$cur"))
        compopt -o filenames 2>/dev/null
        return ;;
    --slot | --fmt | --num | --cmt)
        if [[ $cur != ?=* ]]; then
            COMPREPLY=($(compgen -W "A= B= C= D= E= F=" -- "$cur"))
            compopt -o nospace 2>/dev/null
        else
            # The files after L=, comma-separated for --slot: complete the last one.
            local last=${cur##*[=,]}
            local prefix=${cur%"$last"}
            COMPREPLY=($(compgen -f -- "$last"))
            COMPREPLY=("${COMPREPLY[@]/#/$prefix}")
            # bash puts back only what follows the "=".
            [[ $COMP_WORDBREAKS == *=* ]] && COMPREPLY=("${COMPREPLY[@]#*=}")
            compopt -o nospace -o filenames 2>/dev/null
        fi
        return ;;
    --screen-dpi | --printer-dpi | --raster-dpi | --select)
        return ;;
    esac
    local opts=$slots
    case $cmd in
    render) opts+=" -o --output --format --screen-dpi --printer-dpi --raster-dpi --select --tight --keep-going --messages=gnu --messages=json --watch" ;;
    check) opts+=" --lint --screen-dpi --messages=gnu --messages=json" ;;
    view) opts=${slots% --page} ;;
    *) return ;;
    esac
    COMPREPLY=($(compgen -W "$opts" -- "$cur"))
}
complete -F _plova plova
