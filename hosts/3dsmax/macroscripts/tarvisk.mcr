-- The tarvisk launcher palette; put the actions on a toolbar, a menu or a
-- keyboard shortcut through Customize User Interface (category "tarvisk").

-- Docked in the main window, where 3ds Max's layout keeps its place.
macroScript tarvisk
    category:"tarvisk"
    buttonText:"tarvisk"
    tooltip:"Open the tarvisk launcher palette, docked"
(
    python.Execute "import _tarvisk\n_tarvisk.dock()\n"
)

-- A floating palette window.
macroScript tarvisk_floating
    category:"tarvisk"
    buttonText:"tarvisk (floating)"
    tooltip:"Open a floating tarvisk launcher palette"
(
    python.Execute "import _tarvisk\n_tarvisk.main()\n"
)
