// Sets a notice label's text format to rich text before showing it.
notice->setTextFormat(Qt::RichText);
