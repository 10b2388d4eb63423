// Published properties of the editor family's objects, and their streaming as a component stream: each
// class lists its properties (name, kind, getter, setter, declared default) in stored order, and the
// stream writer and reader walk that list.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GraphicsTypes.h"
#include "platform/core/WideString.h"
#include "text/settings/EasyComponentStream.h"

class TEasyPersistent;
class TEasyPropertyList;

// A Color is an ordinal stored by its name ("clWindow") when it has one, else as an integer. Binary is
// opaque data (pictures, image lists), written only when not empty.
enum class TEasyPropertyKind { Boolean, Integer, Enumeration, Set, String, Float, Strings, Object, Color, Binary };

// The items of a collection object; each item is a persistent object of its own.
struct TEasyCollectionAccess {
  std::function<int()> Count;
  std::function<TEasyPersistent&(int)> Item;
  std::function<void()> Clear;
  std::function<TEasyPersistent&()> Add;
};

// One published property bound to one object. Ordinal kinds (Boolean, Integer, Enumeration, Set) go
// through GetOrdinal/SetOrdinal; a set's members are bits numbered like its Idents.
struct TEasyProperty {
  std::string Name;
  TEasyPropertyKind Kind = TEasyPropertyKind::Integer;
  std::vector<std::string> Idents; // names of an enumeration's values or a set's members
  // Written only when it differs from this; without one, an ordinal is always written. Strings are
  // written when not empty, floats when not 0.
  std::optional<std::int64_t> Default;
  std::function<std::int64_t()> GetOrdinal;
  std::function<void(std::int64_t)> SetOrdinal;
  std::function<WideString()> GetString;
  std::function<void(const WideString&)> SetString;
  std::function<double()> GetFloat;
  std::function<void(double)> SetFloat;
  std::function<std::vector<WideString>()> GetStrings;
  std::function<void(const std::vector<WideString>&)> SetStrings;
  std::function<std::string()> GetBytes;
  std::function<void(const std::string&)> SetBytes;
  // A nested object: its properties travel as "Name.Sub", a collection's items as one value.
  std::function<TEasyPersistent*()> GetObject;
  // Whether the value is written, in place of the rules by kind above (the class library's "stored"); an
  // object whose starting value is not the empty one needs it so that an emptied value is kept.
  std::function<bool()> Stored;
};

// Objects whose published properties can be streamed.
class TEasyPersistent {
public:
  virtual ~TEasyPersistent() = default;
  // Adds the published properties, in stored order, bound to this object.
  virtual void GetProperties(TEasyPropertyList& list) = 0;
  // A collection streams its items as one value instead of properties of its own.
  virtual std::optional<TEasyCollectionAccess> GetCollection() { return std::nullopt; }
};

class TEasyPropertyList {
public:
  const std::vector<TEasyProperty>& Items() const { return FItems; }
  const TEasyProperty* Find(std::string_view name) const;

  void Add(TEasyProperty property) { FItems.push_back(std::move(property)); }
  void Boolean(std::string name, std::function<bool()> get, std::function<void(bool)> set,
               std::optional<bool> declaredDefault = std::nullopt);
  void Integer(std::string name, std::function<std::int64_t()> get, std::function<void(std::int64_t)> set,
               std::optional<std::int64_t> declaredDefault = std::nullopt);
  void Enumeration(std::string name, std::vector<std::string> idents, std::function<int()> get,
                   std::function<void(int)> set, std::optional<int> declaredDefault = std::nullopt);
  void Set(std::string name, std::vector<std::string> idents, std::function<std::uint64_t()> get,
           std::function<void(std::uint64_t)> set, std::optional<std::uint64_t> declaredDefault = std::nullopt);
  void Color(std::string name, std::function<TColor()> get, std::function<void(TColor)> set,
             std::optional<TColor> declaredDefault = std::nullopt);
  void String(std::string name, std::function<WideString()> get, std::function<void(const WideString&)> set);
  void Float(std::string name, std::function<double()> get, std::function<void(double)> set);
  void Strings(std::string name, std::function<std::vector<WideString>()> get,
               std::function<void(const std::vector<WideString>&)> set);
  void Object(std::string name, std::function<TEasyPersistent*()> get);
  void Binary(std::string name, std::function<std::string()> get, std::function<void(const std::string&)> set);

private:
  std::vector<TEasyProperty> FItems;
};

// The object's properties as stored: ordinals that equal their declared default, empty strings and zero
// floats are left out unless storeDefaults is set; nested objects are flattened under "Name.".
std::vector<TEasyStreamProperty> PropertiesToStream(TEasyPersistent& object, bool storeDefaults = false);
// Sets each stored property on the object. Raises EEasyStreamError "Property %s does not exist" or
// "Invalid property value" at the first property that does not fit; what was set before stays set.
void PropertiesFromStream(TEasyPersistent& object, const std::vector<TEasyStreamProperty>& properties);

// The holder component that carries an object that is not a component as its one property "P".
inline constexpr const char* EasyHolderClassName = "TEasyHolder";

// The object as a binary component stream, wrapped in a TEasyHolder.
std::string WritePersistent(TEasyPersistent& object);
// Reads the object back from WritePersistent's bytes. Raises EEasyStreamError for a stream that cannot be
// read or does not fit the object, which then keeps every value it had.
void ReadPersistent(std::string_view bytes, TEasyPersistent& object);
