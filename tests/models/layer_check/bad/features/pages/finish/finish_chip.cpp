// Builds FinishChip as a QLabel constructed directly from the given text.
FinishChip::FinishChip(const QString& text) : QLabel(text) {}
