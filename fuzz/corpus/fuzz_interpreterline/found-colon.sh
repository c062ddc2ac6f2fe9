#!:run it
