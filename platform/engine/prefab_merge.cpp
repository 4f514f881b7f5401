#include "platform/engine/prefab_merge.h"

#include "platform/engine/scene_file.h"
#include "platform/engine/scene_file_limits.h"

#include <functional>
#include <system_error>
#include <unordered_map>

namespace engine::SceneLoad {

using nlohmann::json;

// Where a placement's own values were written, by JSON path relative to the placement.
struct OverSource {
  std::function<Origin(const std::string&)> at;
  // The finer entries strictly below a relative path, as (the rest of the path, origin): a
  // placement that is itself merged (a prefab's child the scene changed) keeps where each part
  // of a value it hands on came from. Empty for a placement read as it is from one file.
  std::function<void(const std::string&, const std::function<void(const std::string&, const Origin&)>&)> below;
};

namespace {

// Sets the origin of `path` and of everything under it.
void AssignOrigin(SourceMap& map, const std::string& path, Origin origin) {
  // Paths below `path` sort from path + "/" up to path + "0" ('/' and '0' are neighbours).
  map.erase(map.lower_bound(path + "/"), map.lower_bound(path + "0"));
  map[path] = std::move(origin);
}

// The value at `from` in the placement becomes the value at `to` in the expansion.
void CopyOrigin(SourceMap& map, const std::string& to, const OverSource& over, const std::string& from) {
  AssignOrigin(map, to, over.at(from));
  if (!over.below) return;
  over.below(from, [&map, &to](const std::string& rest, const Origin& origin) { map[to + rest] = origin; });
}

// "NAME" at FILE: PATH of a placement, for messages about what it placed; empty when code
// placed it.
std::string PlacerOf(const json& object, const json* prefab, const std::string& prefabName, const Origin& placement) {
  if (placement.byCode) return "";
  std::string name = prefabName;
  auto own = object.find("name");
  if (own != object.end() && own->is_string()) {
    name = own->get<std::string>();
  } else if (prefab && prefab->is_object() && prefab->contains("name") && (*prefab)["name"].is_string()) {
    name = (*prefab)["name"].get<std::string>();
  }
  if (name.size() > MaxNameLength) name = name.substr(0, MaxNameLength) + "...";
  return "\"" + name + "\" at " + placement.Where();
}
// The scene's own object a chain of placements starts from, when it is not the direct placer.
std::string SceneObjectOf(const Origin& placement, const std::string& placedBy) {
  if (placement.placedBy.empty()) return "";  // the placement is the scene's own
  std::string top = placement.scene.empty() ? placement.placedBy : placement.scene;
  return top == placedBy ? "" : top;
}

// Places `over` on top of `base`: scalars replace, components merge field by field, children
// merge by name. Each value taken from `over` is entered in `map` (under `at`) with its origin.
json MergeObject(json base, const json& over, const OverSource& source, const std::string& at, SourceMap& map) {
  for (auto& [key, value] : over.items()) {
    if (key == "prefab") continue;
    if (key == "components" && value.is_object() && base.contains("components") && base["components"].is_object()) {
      for (auto& [component, fields] : value.items()) {
        std::string componentPath = "/components/" + component;
        auto& target = base["components"][component];
        if (target.is_object() && fields.is_object()) {
          for (auto& [field, fieldValue] : fields.items()) {
            target[field] = fieldValue;
            CopyOrigin(map, at + componentPath + "/" + field, source, componentPath + "/" + field);
          }
        } else {
          target = fields;
          CopyOrigin(map, at + componentPath, source, componentPath);
        }
      }
    } else if (key == "children" && value.is_array() && base.contains("children") && base["children"].is_array()) {
      auto& children = base["children"];
      // The first base child of each name, found by lookup: a merge stays linear in the children.
      std::unordered_map<std::string, size_t> firstNamed;
      for (size_t i = children.size(); i-- > 0;) {
        auto name = children[i].is_object() ? children[i].find("name") : children[i].end();
        if (children[i].is_object() && name != children[i].end() && name->is_string()) {
          firstNamed[name->get<std::string>()] = i;
        }
      }
      for (size_t j = 0; j < value.size(); ++j) {
        const json& child = value[j];
        std::string childPath = "/children/" + std::to_string(j);
        auto name = child.is_object() ? child.find("name") : child.end();
        bool mergeable = child.is_object() && name != child.end() && name->is_string() && !child.contains("prefab");
        auto same = mergeable ? firstNamed.find(name->get<std::string>()) : firstNamed.end();
        if (same != firstNamed.end()) {
          OverSource childSource{[&source, childPath](const std::string& rest) { return source.at(childPath + rest); },
                                 [&source, childPath](const std::string& rest, const auto& each) {
                                   if (source.below) source.below(childPath + rest, each);
                                 }};
          children[same->second] = MergeObject(std::move(children[same->second]), child, childSource,
                                               at + "/children/" + std::to_string(same->second), map);
        } else {
          CopyOrigin(map, at + "/children/" + std::to_string(children.size()), source, childPath);
          children.push_back(child);
        }
      }
    } else {
      base[key] = value;
      CopyOrigin(map, at + "/" + key, source, "/" + key);
    }
  }
  return base;
}

}  // namespace

PrefabMerge::PrefabMerge(const SceneFile& files, std::string file) : _files(files), _file(std::move(file)) {}

void PrefabMerge::PlacedByCode() { _origins[""] = Origin{_file, "", "", "", true}; }

json PrefabMerge::Expand(const json& placed, const std::string& path, int depth) {
  SourceMap map;
  OverSource placement{[this, &path](const std::string& rest) { return OriginAt(path + rest); },
                       [this, &path](const std::string& rest, const auto& each) {
                         std::string from = path + rest + "/";
                         for (auto it = _origins.lower_bound(from);
                              it != _origins.end() && it->first.compare(0, from.size(), from) == 0; ++it) {
                           each(it->first.substr(from.size() - 1), it->second);
                         }
                       }};
  json expanded = ExpandPlacement(placed, placement, depth, map);
  // The expansion says afresh where everything under the placement comes from.
  _origins.erase(_origins.lower_bound(path), _origins.lower_bound(path + "0"));
  for (auto& [relative, origin] : map) _origins[path + relative] = std::move(origin);
  return expanded;
}

json PrefabMerge::ExpandPlacement(const json& object, const OverSource& source, int depth, SourceMap& map) {
  Origin placement = source.at("");
  auto prefab = object.find("prefab");
  if (!prefab->is_string()) throw ErrorAt(placement, "/prefab", "expected a string");
  std::string name = prefab->get<std::string>();
  if (depth > MaxPrefabDepth) throw ErrorAt(placement, "/prefab", "prefabs nest too deep (a prefab placing itself?)");
  auto file = _files.PrefabPath(name);
  if (file.empty()) throw ErrorAt(placement, "/prefab", "bad prefab name \"" + name + "\"");
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) {
    throw ErrorAt(placement, "/prefab", "no prefab \"" + name + "\" (no file " + file.string() + ")");
  }
  const json* read = nullptr;
  Origin inside{file.string(), "", "", "", false};
  try {
    read = &PrefabFile(file);
  } catch (const LoadError& error) {
    inside.placedBy = PlacerOf(object, nullptr, name, placement);
    inside.scene = SceneObjectOf(placement, inside.placedBy);
    throw ErrorAt(inside, error.path, error.message);
  }
  inside.placedBy = PlacerOf(object, read, name, placement);
  inside.scene = SceneObjectOf(placement, inside.placedBy);
  if (!read->is_object()) throw ErrorAt(inside, "", "expected an object, found " + Describe(*read));
  json base;
  if (read->contains("prefab")) {
    OverSource asRead{[&inside](const std::string& rest) { return inside.At(rest); }, nullptr};
    base = ExpandPlacement(*read, asRead, depth + 1, map);
  } else {
    base = *read;
    AssignOrigin(map, "", inside);
  }
  return MergeObject(std::move(base), object, source, "", map);
}

Origin PrefabMerge::OriginAt(const std::string& path) const {
  std::string prefix = path;
  while (true) {
    auto it = _origins.find(prefix);
    if (it != _origins.end()) {
      if (it->second.byCode) return {_file, path, "", "", true};
      return it->second.At(path.substr(prefix.size()));
    }
    if (prefix.empty()) break;
    prefix.erase(prefix.rfind('/'));
  }
  return {_file, path, "", "", false};
}

LoadError PrefabMerge::Located(const LoadError& error) const {
  if (error.located) return error;
  return ErrorAt(OriginAt(error.path), "", error.message);
}

const json& PrefabMerge::PrefabFile(const std::filesystem::path& file) {
  auto it = _prefabFiles.find(file.string());
  if (it != _prefabFiles.end()) return it->second;
  return _prefabFiles.emplace(file.string(), ReadJson(file, file.string())).first->second;
}

}  // namespace engine::SceneLoad
