import _tarvisk
_tarvisk.main()
