// Streaming published properties through the component stream.
#include "text/settings/EasyPersistent.h"

#include "platform/core/StrUtils.h"

namespace {

using enum TEasyValueType;

// This is raised for a value of the wrong stream type or out of range. The message does not name
// the property.
[[noreturn]] void RaiseInvalidValue() { throw EEasyStreamError("Invalid property value"); }
[[noreturn]] void RaiseUnknownProperty(std::string_view path) {
  throw EEasyStreamError("Property " + std::string(path) + " does not exist");
}

// Returns the first index whose text matches name, ignoring ASCII case, or -1 when none does. The
// enumeration and set readers both use it, so stored identifiers are not case-sensitive.
int IdentIndex(const std::vector<std::string>& idents, std::string_view name) {
  for (std::size_t i = 0; i < idents.size(); ++i)
    if (SameTextAscii(idents[i], name))
      return static_cast<int>(i);
  return -1;
}

// An empty collection still gives a vaCollection value with no items. On reading, that clears the
// collection, whereas nil leaves it alone.
TEasyStreamValue CollectionToStream(const TEasyCollectionAccess& collection, bool storeDefaults) {
  TEasyStreamValue value;
  value.Type = vaCollection;
  const int count = collection.Count();
  for (int i = 0; i < count; ++i)
    value.Items.push_back(PropertiesToStream(collection.Item(i), storeDefaults));
  return value;
}

// Flattens the object into out. A plain nested object adds its properties under dotted names, so a
// Size inside an object property Font becomes "Font.Size", while a collection becomes one value
// under its own name.
void AppendProperties(TEasyPersistent& object, const std::string& prefix, bool storeDefaults,
                      std::vector<TEasyStreamProperty>& out) {
  TEasyPropertyList list;
  object.GetProperties(list);
  for (const TEasyProperty& p : list.Items()) {
    const std::string path = prefix + p.Name;
    const auto add = [&](TEasyStreamValue value) { out.push_back({path, std::move(value)}); };
    bool store = storeDefaults; // true: written whatever its value
    // The Stored callback is asked only when defaults are not forced, and never for objects. False
    // drops the property; true writes it even when it equals Default.
    if (p.Stored && !storeDefaults && p.Kind != TEasyPropertyKind::Object) {
      if (!p.Stored())
        continue;
      store = true;
    }
    switch (p.Kind) {
    case TEasyPropertyKind::Boolean:
    case TEasyPropertyKind::Integer:
    case TEasyPropertyKind::Enumeration:
    case TEasyPropertyKind::Set:
    case TEasyPropertyKind::Color: {
      // Ordinal kinds are skipped only when a Default was declared and matches; with no declared
      // default they are always written.
      const std::int64_t value = p.GetOrdinal();
      if (!store && p.Default && *p.Default == value)
        break;
      if (p.Kind == TEasyPropertyKind::Color) {
        // When ColorToString's text starts with '$', the number itself is written instead of that
        // text.
        const std::string name = ColorToString(static_cast<TColor>(value));
        add(name.starts_with('$') ? TEasyStreamValue::Integer(value) : TEasyStreamValue::Identifier(name));
      } else if (p.Kind == TEasyPropertyKind::Boolean) {
        add(TEasyStreamValue::Boolean(value != 0));
      } else if (p.Kind == TEasyPropertyKind::Integer) {
        add(TEasyStreamValue::Integer(value));
      } else if (p.Kind == TEasyPropertyKind::Enumeration) {
        // An ordinal with no identifier cannot be written, so the whole write fails rather than
        // storing a number.
        if (value < 0 || value >= static_cast<std::int64_t>(p.Idents.size()))
          throw EEasyStreamError("Stream write error");
        add(TEasyStreamValue::Identifier(p.Idents[static_cast<std::size_t>(value)]));
      } else {
        std::vector<std::string> members;
        // Bit i stands for Idents[i], and bits with no identifier, or past bit 63, are dropped.
        // Example: value 5 with Idents {a, b, c} writes [a, c].
        for (std::size_t bit = 0; bit < p.Idents.size() && bit < 64; ++bit)
          if ((static_cast<std::uint64_t>(value) >> bit) & 1)
            members.push_back(p.Idents[bit]);
        add(TEasyStreamValue::Set(std::move(members)));
      }
      break;
    }
    case TEasyPropertyKind::String: {
      const WideString value = p.GetString();
      // Strings, floats, string lists and binaries have no declared default. Empty text, zero, an
      // empty list or no bytes count as the default and are skipped unless the property is stored.
      if (store || !value.empty())
        add(TEasyStreamValue::String(value));
      break;
    }
    case TEasyPropertyKind::Float: {
      const double value = p.GetFloat();
      if (store || value != 0)
        add(TEasyStreamValue::Extended(value));
      break;
    }
    case TEasyPropertyKind::Strings: {
      const std::vector<WideString> lines = p.GetStrings();
      if (!store && lines.empty())
        break;
      TEasyStreamValue value;
      value.Type = vaList;
      for (const WideString& line : lines)
        value.List.push_back(TEasyStreamValue::String(line));
      add(std::move(value));
      break;
    }
    case TEasyPropertyKind::Binary: {
      std::string bytes = p.GetBytes();
      if (!store && bytes.empty())
        break;
      TEasyStreamValue value;
      value.Type = vaBinary;
      value.Bytes = std::move(bytes);
      add(std::move(value));
      break;
    }
    case TEasyPropertyKind::Object: {
      TEasyPersistent* nested = p.GetObject();
      // A null object is written as a default-constructed value so its name still appears.
      // Otherwise an object has no value of its own, only its nested properties or its collection.
      if (!nested)
        add(TEasyStreamValue());
      else if (const auto collection = nested->GetCollection())
        add(CollectionToStream(*collection, storeDefaults));
      else
        AppendProperties(*nested, path + ".", storeDefaults, out);
      break;
    }
    }
  }
}

// Nil leaves the collection as it is. Any other value must be a collection, and it replaces every
// item with one new item per stored item. An error in a later item leaves the earlier items in
// place.
void ReadCollection(TEasyCollectionAccess& collection, const TEasyStreamValue& value) {
  if (value.Type == vaNil)
    return;
  if (value.Type != vaCollection)
    RaiseInvalidValue();
  collection.Clear();
  for (const auto& item : value.Items)
    PropertiesFromStream(collection.Add(), item);
}

// Each kind checks the stream type before calling the setter, so a mismatch raises without
// changing the property.
void SetProperty(const TEasyProperty& p, const TEasyStreamValue& value) {
  switch (p.Kind) {
  case TEasyPropertyKind::Boolean:
    if (value.Type != vaTrue && value.Type != vaFalse)
      RaiseInvalidValue();
    p.SetOrdinal(value.Type == vaTrue ? 1 : 0);
    break;
  case TEasyPropertyKind::Integer:
    if (!value.IsInteger())
      RaiseInvalidValue();
    p.SetOrdinal(value.Int);
    break;
  case TEasyPropertyKind::Color: {
    // An identifier must name a known color. Otherwise an integer from INT32_MIN to UINT32_MAX is
    // taken as its 32-bit pattern, so -1 and 4294967295 give the same color.
    const auto color = value.Type == vaIdent ? StringToColor(value.Ident) : std::nullopt;
    if (value.Type == vaIdent && !color)
      RaiseInvalidValue();
    if (value.Type != vaIdent && (!value.IsInteger() || value.Int < INT32_MIN || value.Int > UINT32_MAX))
      RaiseInvalidValue();
    p.SetOrdinal(color ? *color : static_cast<TColor>(static_cast<std::uint32_t>(value.Int)));
    break;
  }
  case TEasyPropertyKind::Enumeration: {
    // Only an identifier can set an enumeration; its position in Idents, found ignoring case,
    // becomes the ordinal.
    const int index = value.Type == vaIdent ? IdentIndex(p.Idents, value.Ident) : -1;
    if (index < 0)
      RaiseInvalidValue();
    p.SetOrdinal(index);
    break;
  }
  case TEasyPropertyKind::Set: {
    if (value.Type != vaSet)
      RaiseInvalidValue();
    // Each member sets the bit at its identifier's index. Repeated members set the same bit again,
    // and an empty set gives 0. Example: [c, a] with Idents {a, b, c} gives 5.
    std::uint64_t bits = 0;
    for (const std::string& member : value.SetMembers) {
      const int index = IdentIndex(p.Idents, member);
      if (index < 0 || index >= 64)
        RaiseInvalidValue();
      bits |= std::uint64_t{1} << index;
    }
    p.SetOrdinal(static_cast<std::int64_t>(bits));
    break;
  }
  case TEasyPropertyKind::String:
    if (!value.IsString())
      RaiseInvalidValue();
    p.SetString(value.AsText());
    break;
  case TEasyPropertyKind::Float:
    // An integer is also accepted for a float and is widened to double.
    if (value.IsFloat())
      p.SetFloat(value.Float);
    else if (value.IsInteger())
      p.SetFloat(static_cast<double>(value.Int));
    else
      RaiseInvalidValue();
    break;
  case TEasyPropertyKind::Strings: {
    // Every item is checked before SetStrings runs, so a bad item leaves the old lines unchanged.
    if (value.Type != vaList)
      RaiseInvalidValue();
    std::vector<WideString> lines;
    for (const TEasyStreamValue& item : value.List) {
      if (!item.IsString())
        RaiseInvalidValue();
      lines.push_back(item.AsText());
    }
    p.SetStrings(lines);
    break;
  }
  case TEasyPropertyKind::Binary:
    if (value.Type != vaBinary)
      RaiseInvalidValue();
    p.SetBytes(value.Bytes);
    break;
  // Only an object with a collection takes a value here. A plain nested object is read through
  // dotted names in SetPropertyByPath, so a value for it must be nil.
  case TEasyPropertyKind::Object: {
    TEasyPersistent* nested = p.GetObject();
    auto collection = nested ? nested->GetCollection() : std::nullopt;
    if (collection)
      ReadCollection(*collection, value);
    else if (value.Type != vaNil)
      RaiseInvalidValue();
    break;
  }
  }
}

// Follows a dotted path through nested objects to the property it names.
void SetPropertyByPath(TEasyPersistent& object, std::string_view path, std::string_view fullPath,
                       const TEasyStreamValue& value) {
  TEasyPropertyList list;
  object.GetProperties(list);
  // A property may carry a dotted name of its own ("Code.Strings" of a string list).
  if (const TEasyProperty* whole = list.Find(path)) {
    SetProperty(*whole, value);
    return;
  }
  // Otherwise the part before the first dot must name an object property, and the rest is resolved
  // inside that object. Example: "Font.Size" finds Font, then sets Size on the object Font
  // returns.
  const std::size_t dot = path.find('.');
  const TEasyProperty* p = dot == std::string_view::npos ? nullptr : list.Find(path.substr(0, dot));
  // This covers no dot, or no property of that name. The error carries the full stored path, not
  // the remaining piece.
  if (!p)
    RaiseUnknownProperty(fullPath);
  // A non-object property or a null object cannot hold the rest of the path.
  TEasyPersistent* nested = p->Kind == TEasyPropertyKind::Object ? p->GetObject() : nullptr;
  if (!nested)
    RaiseUnknownProperty(fullPath);
  SetPropertyByPath(*nested, path.substr(dot + 1), fullPath, value);
}

// Errors name each property by its stored path, which starts with the prefix.
void ReadProperties(TEasyPersistent& object, const std::vector<TEasyStreamProperty>& properties,
                    const std::string& prefix) {
  // Values are applied in stream order, and the first error stops the loop with the earlier ones
  // already set. ReadPersistent restores them.
  for (const TEasyStreamProperty& property : properties)
    SetPropertyByPath(object, property.Name, prefix + property.Name, property.Value);
}

} // namespace

// Searches linearly, ignoring ASCII case; with duplicate names the first one wins.
const TEasyProperty* TEasyPropertyList::Find(std::string_view name) const {
  for (const TEasyProperty& p : FItems)
    if (SameTextAscii(p.Name, name))
      return &p;
  return nullptr;
}

// Bridges a bool getter and setter onto the ordinal interface as 0 and 1, and the ordinal setter
// treats any nonzero value as true.
void TEasyPropertyList::Boolean(std::string name, std::function<bool()> get, std::function<void(bool)> set,
                                std::optional<bool> declaredDefault) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::Boolean;
  p.GetOrdinal = [get = std::move(get)] { return get() ? 1 : 0; };
  p.SetOrdinal = [set = std::move(set)](std::int64_t v) { set(v != 0); };
  if (declaredDefault)
    p.Default = *declaredDefault ? 1 : 0;
  Add(std::move(p));
}

// The getter and setter are used as given; with no declared default the property is always
// written.
void TEasyPropertyList::Integer(std::string name, std::function<std::int64_t()> get,
                                std::function<void(std::int64_t)> set, std::optional<std::int64_t> declaredDefault) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::Integer;
  p.GetOrdinal = std::move(get);
  p.SetOrdinal = std::move(set);
  p.Default = declaredDefault;
  Add(std::move(p));
}

// Idents give the stored name of each ordinal. The getter's int is widened and the setter's value
// narrowed back with a cast.
void TEasyPropertyList::Enumeration(std::string name, std::vector<std::string> idents, std::function<int()> get,
                                    std::function<void(int)> set, std::optional<int> declaredDefault) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::Enumeration;
  p.Idents = std::move(idents);
  p.GetOrdinal = [get = std::move(get)] { return std::int64_t{get()}; };
  p.SetOrdinal = [set = std::move(set)](std::int64_t v) { set(static_cast<int>(v)); };
  if (declaredDefault)
    p.Default = *declaredDefault;
  Add(std::move(p));
}

// The 64-bit pattern passes through int64 unchanged, so a set using bit 63 still round-trips.
void TEasyPropertyList::Set(std::string name, std::vector<std::string> idents, std::function<std::uint64_t()> get,
                            std::function<void(std::uint64_t)> set, std::optional<std::uint64_t> declaredDefault) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::Set;
  p.Idents = std::move(idents);
  p.GetOrdinal = [get = std::move(get)] { return static_cast<std::int64_t>(get()); };
  p.SetOrdinal = [set = std::move(set)](std::int64_t v) { set(static_cast<std::uint64_t>(v)); };
  if (declaredDefault)
    p.Default = static_cast<std::int64_t>(*declaredDefault);
  Add(std::move(p));
}

// The color is handled as an ordinal, and its declared default is compared as that number.
void TEasyPropertyList::Color(std::string name, std::function<TColor()> get, std::function<void(TColor)> set,
                              std::optional<TColor> declaredDefault) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::Color;
  p.GetOrdinal = [get = std::move(get)] { return std::int64_t{get()}; };
  p.SetOrdinal = [set = std::move(set)](std::int64_t v) { set(static_cast<TColor>(v)); };
  if (declaredDefault)
    p.Default = *declaredDefault;
  Add(std::move(p));
}

// There is no declared default: an empty string is what gets skipped when defaults are not stored.
void TEasyPropertyList::String(std::string name, std::function<WideString()> get,
                               std::function<void(const WideString&)> set) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::String;
  p.GetString = std::move(get);
  p.SetString = std::move(set);
  Add(std::move(p));
}

void TEasyPropertyList::Float(std::string name, std::function<double()> get, std::function<void(double)> set) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::Float;
  p.GetFloat = std::move(get);
  p.SetFloat = std::move(set);
  Add(std::move(p));
}

void TEasyPropertyList::Strings(std::string name, std::function<std::vector<WideString>()> get,
                                std::function<void(const std::vector<WideString>&)> set) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::Strings;
  p.GetStrings = std::move(get);
  p.SetStrings = std::move(set);
  Add(std::move(p));
}

// There is no setter. Reading goes into the object the getter returns, either as a collection or
// through dotted names.
void TEasyPropertyList::Object(std::string name, std::function<TEasyPersistent*()> get) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::Object;
  p.GetObject = std::move(get);
  Add(std::move(p));
}

void TEasyPropertyList::Binary(std::string name, std::function<std::string()> get,
                               std::function<void(const std::string&)> set) {
  TEasyProperty p;
  p.Name = std::move(name);
  p.Kind = TEasyPropertyKind::Binary;
  p.GetBytes = std::move(get);
  p.SetBytes = std::move(set);
  Add(std::move(p));
}

// Names are full dotted paths from this object, and collection items nest as vaCollection values.
std::vector<TEasyStreamProperty> PropertiesToStream(TEasyPersistent& object, bool storeDefaults) {
  std::vector<TEasyStreamProperty> out;
  AppendProperties(object, "", storeDefaults, out);
  return out;
}

// Names must resolve from this object. An error stops at that property and keeps the earlier ones
// set.
void PropertiesFromStream(TEasyPersistent& object, const std::vector<TEasyStreamProperty>& properties) {
  ReadProperties(object, properties, "");
}

// Wraps everything in a holder object: a collection becomes one property "P", and otherwise each
// property is stored under "P." plus its path. The collection is written without its defaults.
std::string WritePersistent(TEasyPersistent& object) {
  TEasyStreamObject holder;
  holder.ClassName = EasyHolderClassName;
  if (const auto collection = object.GetCollection()) {
    holder.Properties.push_back({"P", CollectionToStream(*collection, false)});
  } else {
    for (TEasyStreamProperty& property : PropertiesToStream(object))
      holder.Properties.push_back({"P." + property.Name, std::move(property.Value)});
  }
  return WriteComponentStream(holder);
}

void ReadPersistent(std::string_view bytes, TEasyPersistent& object) {
  // Accepts "P" only when the object has a collection, and "P.x" only with a nonempty x. "P."
  // alone or any other name is rejected before anything changes.
  const TEasyStreamObject holder = ReadComponentStream(bytes);
  // A holder carries nothing but its one property "P".
  std::vector<TEasyStreamProperty> properties;
  for (const TEasyStreamProperty& property : holder.Properties) {
    const std::string_view name = property.Name;
    if (SameTextAscii(name, "P") && object.GetCollection())
      properties.push_back({"", property.Value});
    else if (name.size() > 2 && SameTextAscii(name.substr(0, 2), "P."))
      properties.push_back({std::string(name.substr(2)), property.Value});
    else
      RaiseUnknownProperty(name);
  }
  // A bad stream must leave the object as it was, so every value is saved first and put back on failure.
  if (auto collection = object.GetCollection()) {
    // The snapshot includes defaults, so on failure every item property is written back, not only
    // those that differ from a default.
    const TEasyStreamValue saved = CollectionToStream(*collection, true);
    try {
      // A "P.x" name on a collection object cannot be applied and raises inside the try, so a "P"
      // read earlier from the same stream is undone as well.
      for (const TEasyStreamProperty& property : properties)
        if (property.Name.empty())
          ReadCollection(*collection, property.Value);
        else
          RaiseUnknownProperty("P." + property.Name);
    } catch (...) {
      // A failure while restoring is dropped so the caller sees the first error.
      try {
        ReadCollection(*collection, saved);
      } catch (...) {
      }
      throw;
    }
    return;
  }
  // Saved with defaults for the same reason as the collection snapshot: the restore has to set
  // every property back.
  const std::vector<TEasyStreamProperty> saved = PropertiesToStream(object, true);
  try {
    // The "P." prefix makes errors name properties as they appear in the stream, such as
    // "P.Font.Size".
    ReadProperties(object, properties, "P.");
  } catch (...) {
    try {
      PropertiesFromStream(object, saved);
    } catch (...) {
    }
    throw;
  }
}
