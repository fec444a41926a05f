# The tests under a headless GNOME Shell.
