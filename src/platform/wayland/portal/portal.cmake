# The portal and its PipeWire streams: target qmwportal.
