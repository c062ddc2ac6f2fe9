#!tools/run it
