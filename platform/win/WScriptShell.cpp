#include "platform/win/WScriptShell.h"

#include <cstdint>
#include <optional>
#include <string>

#include "platform/vb/Convert.h"
#include "platform/vb/Error.h"
#include "platform/win/Registry.h"

namespace win {
namespace {

int hresultOf(long win32) { return static_cast<int>(0x80070000u | static_cast<std::uint32_t>(win32 & 0xFFFF)); }

struct ShellPath {
  Hive hive;
  std::string key;    // below the root, no trailing "\"
  std::string value;  // "" for the default value
  bool namesKey;      // ended with "\"
};

[[noreturn]] void invalidRoot(std::string_view path) {
  vb::raise(hresultOf(ERROR_FILE_NOT_FOUND), "Invalid root in registry key \"" + std::string(path) + "\".");
}

ShellPath parse(std::string_view path) {
  const auto first = path.find('\\');
  if (first == std::string_view::npos) invalidRoot(path);
  const auto hive = hiveFromName(path.substr(0, first), true);
  if (!hive) invalidRoot(path);
  std::string_view rest = path.substr(first + 1);
  ShellPath p{*hive, {}, {}, rest.empty() || rest.back() == '\\'};
  if (p.namesKey) {
    if (!rest.empty()) rest.remove_suffix(1);
    p.key = rest;
  } else {
    const auto last = rest.rfind('\\');
    p.key = last == std::string_view::npos ? std::string_view() : rest.substr(0, last);
    p.value = last == std::string_view::npos ? rest : rest.substr(last + 1);
  }
  return p;
}

// Store failures (a damaged registry file ...) reach the script as errors with the store's text.
template <class F>
auto storeCall(F&& f) {
  try {
    return f();
  } catch (const RegistryError& e) {
    vb::raise(hresultOf(e.code()), e.what());
  }
}

vb::Variant bytesArray(const std::string& data) {
  vb::Array a(0, static_cast<long>(data.size()) - 1);
  for (std::size_t i = 0; i < data.size(); ++i) a(static_cast<long>(i)) = vb::Variant(static_cast<int>(static_cast<unsigned char>(data[i])));
  return vb::Variant(std::move(a));
}

RegValue toRegValue(const vb::Variant& value, std::string_view type) {
  std::string t(type);
  for (auto& c : t)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (t.empty() || t == "REG_SZ") return RegValue::sz(value.isString() ? value.stringValue() : vb::CStr(value));
  if (t == "REG_EXPAND_SZ") return RegValue::expandSz(value.isString() ? value.stringValue() : vb::CStr(value));
  if (t == "REG_DWORD") return RegValue::dword(static_cast<std::uint32_t>(vb::CLng(value)));
  if (t == "REG_BINARY") {
    if (!value.isArray()) return RegValue::binary(RegValue::dword(static_cast<std::uint32_t>(vb::CLng(value))).data);
    std::string bytes;
    for (const auto& e : value.array().elements()) bytes += static_cast<char>(vb::CByte(e));
    return RegValue::binary(bytes);
  }
  vb::raise(vb::err::InvalidProcedureCall, "RegWrite cannot write the type \"" + std::string(type) + "\"");
}

}  // namespace

vb::Variant WScriptShell::RegRead(std::string_view path) const {
  const ShellPath p = parse(path);
  const auto v = storeCall([&] {
    auto reg = Registry::current();
    const auto key = reg->openKey(p.hive, p.key);
    if (!key) invalidRoot(path);
    return reg->value(*key, p.value);
  });
  if (!v) vb::raise(hresultOf(ERROR_FILE_NOT_FOUND), "Unable to open registry key \"" + std::string(path) + "\" for reading.");
  switch (v->type) {
    case RegType::Sz:
    case RegType::ExpandSz: return vb::Variant(v->text());
    case RegType::Dword: return vb::Variant(static_cast<int>(static_cast<std::int32_t>(v->dword())));
    case RegType::Qword: return vb::Variant(static_cast<double>(v->qword()));
    case RegType::MultiSz: return vb::Variant(vb::Array::of(v->strings()));
    default: return bytesArray(v->data);
  }
}

void WScriptShell::RegWrite(std::string_view path, const vb::Variant& value, std::string_view type) const {
  const ShellPath p = parse(path);
  const RegValue v = toRegValue(value, type);
  try {
    Registry::current()->write(p.hive, p.key, p.value, v);
  } catch (const RegistryError& e) {
    vb::raise(hresultOf(e.code()), "Unable to save registry key \"" + std::string(path) + "\": " + e.what());
  }
}

void WScriptShell::RegDelete(std::string_view path) const {
  const ShellPath p = parse(path);
  const std::string failed = "Unable to remove registry key \"" + std::string(path) + "\".";
  try {
    auto reg = Registry::current();
    if (p.namesKey) {
      if (p.key.empty()) vb::raise(hresultOf(ERROR_ACCESS_DENIED), failed);  // a root
      const auto slash = p.key.rfind('\\');
      const std::string parentPath = slash == std::string::npos ? std::string() : p.key.substr(0, slash);
      const std::string name = slash == std::string::npos ? p.key : p.key.substr(slash + 1);
      const auto parent = reg->openKey(p.hive, parentPath);
      if (!parent) vb::raise(hresultOf(ERROR_FILE_NOT_FOUND), failed);
      reg->deleteKey(*parent, name, false);
      return;
    }
    const auto key = reg->openKey(p.hive, p.key);
    if (!key || !reg->deleteValue(*key, p.value)) vb::raise(hresultOf(ERROR_FILE_NOT_FOUND), failed);
  } catch (const RegistryError& e) {
    vb::raise(hresultOf(e.code()), failed);
  }
}

}  // namespace win
