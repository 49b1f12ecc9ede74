// Loads the given text into a document as HTML through setHtml.
document.setHtml(text);
