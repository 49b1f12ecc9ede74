// Sets the badge's tooltip to the name exactly as it comes.
badge->setToolTip(name);
