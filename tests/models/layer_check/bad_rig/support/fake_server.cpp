// Parses raw bytes into a JSON document through Qt's QJsonDocument::fromJson.
QJsonDocument::fromJson(bytes);
