// Creates a QLabel from the name to show as the window title.
auto* title = new QLabel(name);
