#!/usr/bin/env bash
# Writes resources/phphints.dat from the functions of the installed PHP: one line per function,
# "name=name(~parameters~): type", the parameter list between "~" marks so the hint shows it in bold.
# Run by hand when the PHP version changes, then commit the file; the build does not run it.
set -euo pipefail
cd "$(dirname "$0")/.."
php -r '
function defaultText(ReflectionParameter $p): string {
  if (!$p->isDefaultValueAvailable())
    return "";
  if ($p->isDefaultValueConstant())
    return " = " . $p->getDefaultValueConstantName();
  $value = $p->getDefaultValue();
  if ($value === null) return " = null";
  if (is_bool($value)) return $value ? " = true" : " = false";
  if (is_array($value)) return " = []";
  if (is_string($value)) return " = " . json_encode($value, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE);
  return " = " . var_export($value, true);
}
function parameterText(ReflectionParameter $p): string {
  $text = $p->hasType() ? $p->getType() . " " : "";
  if ($p->isPassedByReference()) $text .= "&";
  if ($p->isVariadic()) $text .= "...";
  return $text . "$" . $p->getName() . defaultText($p);
}
$names = get_defined_functions()["internal"];
sort($names, SORT_STRING);
foreach ($names as $name) {
  $f = new ReflectionFunction($name);
  $parameters = implode(", ", array_map("parameterText", $f->getParameters()));
  // The marks delimit the bold part; a mark inside a default value would break it.
  $parameters = str_replace("~", "", $parameters);
  $type = $f->getReturnType() ?? $f->getTentativeReturnType();
  $line = $name . "=" . $name . "(" . ($parameters === "" ? "" : "~" . $parameters . "~") . ")";
  if ($type !== null) $line .= ": " . $type;
  echo str_replace(["\r", "\n"], " ", $line), "\n";
}
' > resources/phphints.dat
echo "resources/phphints.dat: $(wc -l < resources/phphints.dat) functions from PHP $(php -r 'echo PHP_VERSION;')"
