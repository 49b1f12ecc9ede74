/*
 * Includes the order model and REST client, parsing bodies through rec::parseJson.
 */
#include "models/order.h"
#include "cores/network/rest_client.h"
const Json answer = rec::parseJson(body);
