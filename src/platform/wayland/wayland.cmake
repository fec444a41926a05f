# The Wayland platform and quadmirror-wayland.
