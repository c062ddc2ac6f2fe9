-- Opens the tarvisk launcher palette; put it on a toolbar, a menu or a
-- keyboard shortcut through Customize User Interface (category "tarvisk").
macroScript tarvisk
    category:"tarvisk"
    buttonText:"tarvisk"
    tooltip:"Open the tarvisk launcher palette"
(
    python.Execute "import _tarvisk\n_tarvisk.main()\n"
)
