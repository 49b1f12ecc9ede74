// Shows a warning message box with the given title and message.
QMessageBox::warning(this, title, message);
