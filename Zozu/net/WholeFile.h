// Files replaced whole: the new contents go into a file of their own beside the old one, which
// is renamed over it once every byte is on disk. A crash or a kill at any moment leaves either
// the old file or the new one, never a part of either, under the file's name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Replaces the file at path (bytes as the file system takes them) by bytes. False when a step
// fails: the old file then stands as it was, and the temporary file is gone. Temporaries that
// a writer killed earlier left beside the file are removed on the way.
bool ReplaceFileWhole(const std::string& path, std::string_view bytes);

// For tests: runs on the writer's thread once the new contents are written and synced and
// before the rename (the moment a kill would hit worst). Empty by default.
std::function<void(const std::string& path, const std::string& temporary)>& BeforeFileReplaced();
