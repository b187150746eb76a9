// The help screen, every line with its line end, as the tests expect it: UTF-8 as a UTF-8
// console shows it, and in CP850 as the program writes it.
#pragma once

#include <string_view>

#include "base/cp850.h"

namespace quorbix::testing {

inline constexpr char kHelpScreenUtf8[] =
    "\n"
    "Quorbix 0.4 \n"
    "Recuento de planetas por sector para VGA Planets\n"
    "-------------------------------------------------------------------------\n"
    "Utilidad para VGA Planets para contar los planetas ocupados por\n"
    "cada raza en una partida de sectores\n"
    "\n"
    "El archivo de configuración de la partida QUORBIX.INI debe estar en el \n"
    "directorio en el que están los turnos unpackeados de todos los jugadores \n"
    "\n"
    "QUORBIX DirUnpack [/NP:np] [/R:res] [/M:mapa] [/P:cmpsec] [/HTML] [/?]\n"
    "\n"
    "   DirUnpack     El directorio en el que están los turnos unpackeados \n"
    "   /NP=np        Nombre de la partida. (En vez de espacios, usar '_' )\n"
    "   /R=res        Archivo en el que se va a guardar el informe\n"
    "                 Por defecto, RESULT.TXT en el DirUnpack\n"
    "   /M=mapa       Nombre (y path si es preciso) del mapa.\n"
    "                 Por defecto, XYPLAN.DAT en DirUnpack\n"
    "   /P=comsec     Número de planetas necesario para completar un sector.\n"
    "   /HTML         Genera el informe en formato HTML en vez de texto\n"
    "   /?            Muestra esta ayuda\n";

inline constexpr auto kHelpScreenCp850 = Cp850(kHelpScreenUtf8);

}  // namespace quorbix::testing
