# The palette docked beside the viewport, where Maya's workspace keeps it
# from one session to the next; _tarvisk.main() opens a floating palette.
import _tarvisk
_tarvisk.dock()
