#pragma once
#include <string>

// The addresses the menus open, built from the configuration values of GameConfig.
namespace StoreLinks {

// The store's details page of the game: the store prefix and the package identifier.
std::string StorePage();
// A mail to the feedback address with the game's version as subject and an empty body.
std::string FeedbackMail();

}  // namespace StoreLinks
