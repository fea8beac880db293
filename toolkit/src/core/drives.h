// Maps the programs' Windows paths ("X:\dir\file") onto a folder of drive folders.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace tk {

// The folder that holds one folder per drive letter: $DRIVE_ROOT when set, otherwise the sample
// drives that ship with the programs (installed beside them, or in the source tree for a build).
std::filesystem::path DriveRoot();

// "X:\dir\file.bmp" -> <root>/x/dir/file.bmp, each name matched without regard to case when the
// exact name is not there (of several such names, the first in byte order). Names that do not exist are kept
// as written, so opening the result fails with the system's reason. Throws EInOutError for a path that is not
// of the drive form or that would leave the root ("..").
std::filesystem::path ResolveDrivePath(const std::string& windowsPath);
std::filesystem::path ResolveDrivePath(const std::string& windowsPath, const std::filesystem::path& root);

// Where a file name given to the toolkit is read from: a drive path ("X:...") as above, any other
// name as a path of this system (absolute, or relative to the working folder) as it stands.
bool IsDrivePath(const std::string& name);
std::filesystem::path ResolveFileName(const std::string& name);

}  // namespace tk
