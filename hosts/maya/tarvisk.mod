+ tarvisk 0.1 C:/Tools/tarvisk
PYTHONPATH+=C:/Tools/tarvisk
