/*
 * Includes the REST client and parses a body with Json::parse.
 */
#include "cores/network/rest_client.h"
const Json answer = Json::parse(body);
