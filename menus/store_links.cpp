/*
 * Builds both addresses afresh on each call from configuration values.
 */
#include "menus/store_links.h"

#include "core/game_config.h"
#include "platform/system/application.h"
#include "services/game_helper.h"

namespace StoreLinks {

std::string StorePage() {
  return std::string(GameConfig::StoreDetailsPrefix) + engine::Application::PackageIdentifier();
}

std::string FeedbackMail() {
  // Only the subject is escaped, since it goes into the query part.
  return std::string("mailto:") + GameConfig::FeedbackMailAddress +
         "?subject=" + GameHelper::MyEscapeURL(GameConfig::FeedbackMailSubject) + "&body=";
}

}  // namespace StoreLinks
