/*
 * Declares two records read from the login answer: the signed-in account and its restaurant. Each
 * struct pairs its fields with answer keys in one QZX_RECORD list. There id alone is listed with
 * QZX_REQUIRED and every other entry with QZX_FIELD. Most fields are std::optional, so an absent
 * value stays distinct from an empty one.
 */
#pragma once

#include "models/record/record.h"

namespace qzx {

// The signed-in account (the "data" object of the login answer).
struct UserModel {
  qint64 id = 0;
  std::optional<QString> name;
  std::optional<QString> email;
  std::optional<QString> phone;
  std::optional<QString> username;
  std::optional<QString> image;
  std::optional<QString> address;
  std::optional<qint64> status;
  std::optional<qint64> applied;
  std::optional<QString> myrole;
  std::optional<QString> mystatus;

  QZX_RECORD(UserModel,
             QZX_REQUIRED("id", id),
             QZX_FIELD("name", name),
             QZX_FIELD("email", email),
             QZX_FIELD("phone", phone),
             QZX_FIELD("username", username),
             QZX_FIELD("image", image),
             QZX_FIELD("address", address),
             QZX_FIELD("status", status),
             QZX_FIELD("applied", applied),
             QZX_FIELD("myrole", myrole),
             QZX_FIELD("mystatus", mystatus))
};

// The restaurant of the signed-in account.
struct RestaurantModel {
  qint64 id = 0;
  std::optional<QString> name;
  std::optional<QString> description;
  std::optional<QString> address;
  std::optional<qint64> tableStatus;
  std::optional<QString> currentStatus;
  std::optional<QString> image;
  std::optional<QString> logo;
  // Unlike the optional fields above, these two always hold a value, starting at false and 10.
  bool qzxStatus = false;   // kitchen-ticket mode
  qint64 timeOfWish = 10;   // wished serving time, minutes

  // Keys are snake_case and fields camelCase, so "table_status" feeds tableStatus and
  // "time_of_wish" feeds timeOfWish.
  QZX_RECORD(RestaurantModel,
             QZX_REQUIRED("id", id),
             QZX_FIELD("name", name),
             QZX_FIELD("description", description),
             QZX_FIELD("address", address),
             QZX_FIELD("table_status", tableStatus),
             QZX_FIELD("current_status", currentStatus),
             QZX_FIELD("image", image),
             QZX_FIELD("logo", logo),
             QZX_FIELD("qzx_status", qzxStatus),
             QZX_FIELD("time_of_wish", timeOfWish))
};

}  // namespace qzx
