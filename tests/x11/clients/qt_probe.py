#!/usr/bin/env python3
"""A Qt 5 window with a button over a line edit; it prints what it gets:
"clicked" for the button, "text:<line>" when the line changes."""
import sys

from PyQt5.QtWidgets import QApplication, QLineEdit, QPushButton, QSizePolicy, QVBoxLayout, QWidget

x, y, width, height = (int(v) for v in sys.argv[1:5])
app = QApplication(sys.argv[:1])
window = QWidget()
window.setWindowTitle("Qt probe")
layout = QVBoxLayout(window)
layout.setContentsMargins(0, 0, 0, 0)
layout.setSpacing(0)
button = QPushButton("Press")
button.setSizePolicy(QSizePolicy.Expanding, QSizePolicy.Expanding)
button.clicked.connect(lambda: print("clicked", flush=True))
line = QLineEdit()
line.setSizePolicy(QSizePolicy.Expanding, QSizePolicy.Expanding)
line.textChanged.connect(lambda text: print("text:" + text, flush=True))
layout.addWidget(button)
layout.addWidget(line)
window.setFixedSize(width, height)
window.move(x, y)
window.show()
print("ready", flush=True)
sys.exit(app.exec_())
