# Shared by smoke-test and screenshot: a private Xvfb on a free display number.
# After start_xvfb: DISPLAY is exported and XVFB_PID is set; stop_xvfb ends it.

start_xvfb() {
    local size=${1:-1400x900x24}
    local n
    for n in $(seq 90 190); do
        if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
            Xvfb ":$n" -screen 0 "$size" -nolisten tcp >/dev/null 2>&1 &
            XVFB_PID=$!
            local i
            for i in $(seq 1 50); do
                if [ -e "/tmp/.X11-unix/X$n" ]; then
                    export DISPLAY=":$n"
                    return 0
                fi
                if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
                sleep 0.1
            done
            kill "$XVFB_PID" 2>/dev/null || true
            wait "$XVFB_PID" 2>/dev/null || true
        fi
    done
    echo "no free display for Xvfb" >&2
    return 1
}

stop_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
        XVFB_PID=
    fi
}

# Non-blank: more than one colour and some spread of brightness.
png_not_blank() {
    local colours spread
    colours=$(convert "$1" -format '%k' info: 2>/dev/null || echo 0)
    spread=$(convert "$1" -colorspace Gray -format '%[fx:standard_deviation>0.01]' info: 2>/dev/null || echo 0)
    [ "${colours:-0}" -gt 8 ] && [ "$spread" = 1 ]
}
