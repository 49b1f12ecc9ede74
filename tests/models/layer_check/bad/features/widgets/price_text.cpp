// Builds a QStaticText from the name without setting its text format.
const QStaticText price(name);
