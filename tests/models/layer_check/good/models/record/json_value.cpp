/*
 * Includes the JSON value header and runs nlohmann's SAX parse into handler.
 */
#include "models/record/json_value.h"
Json::sax_parse(first, last, &handler);
