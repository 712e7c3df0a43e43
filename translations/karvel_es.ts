<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>AtomicFile</name>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>No se puede escribir en %1: %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Mostrar esta ayuda y salir.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Mostrar la versión y salir.</translation>
    </message>
    <message>
        <source>Karvel: a small to-do list with timed reminders.</source>
        <translation>Karvel: una pequeña lista de tareas con recordatorios.</translation>
    </message>
    <message>
        <source>Start rolled up to the bar (the first argument, in any letter case).</source>
        <translation>Iniciar recogido en la barra (primer argumento, en mayúsculas o minúsculas).</translation>
    </message>
    <message>
        <source>
Files:
  The tasks live in $XDG_DATA_HOME/karvel/default.xml (~/.local/share/karvel),
  the settings in $XDG_CONFIG_HOME/karvel/karvel.ini (~/.config/karvel).
  Portable mode: when default.xml, karvel.ini or a file named &quot;portable&quot;
  stands beside the executable, both files live beside the executable.
  The help page, the export template and the chime are read beside the
  executable, then from &lt;prefix&gt;/share/karvel; a Templet.htm of your own in
  the data folder wins.

This copy%1:
  tasks:    %2
  settings: %3
</source>
        <translation>
Archivos:
  Las tareas están en $XDG_DATA_HOME/karvel/default.xml (~/.local/share/karvel),
  la configuración en $XDG_CONFIG_HOME/karvel/karvel.ini (~/.config/karvel).
  Modo portátil: si default.xml, karvel.ini o un archivo llamado &quot;portable&quot;
  está junto al ejecutable, ambos archivos se guardan junto al ejecutable.
  La página de ayuda, la plantilla de exportación y el sonido se leen junto al
  ejecutable y después en &lt;prefix&gt;/share/karvel; un Templet.htm propio en
  la carpeta de datos tiene prioridad.

Esta copia%1:
  tareas:        %2
  configuración: %3
</translation>
    </message>
    <message>
        <source> (portable)</source>
        <translation> (portátil)</translation>
    </message>
</context>
<context>
    <name>InstanceLock</name>
    <message>
        <source>Karvel cannot start: %1. Remove it, or start Karvel with XDG_RUNTIME_DIR set to a folder of your own.</source>
        <translation>Karvel no puede iniciarse: %1. Elimínelo o inicie Karvel con XDG_RUNTIME_DIR en una carpeta propia.</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>la carpeta %1 pertenece a otro usuario</translation>
    </message>
    <message>
        <source>the folder %1 is open to other users</source>
        <translation>la carpeta %1 está abierta a otros usuarios</translation>
    </message>
    <message>
        <source>%1 is not a plain file</source>
        <translation>%1 no es un archivo normal</translation>
    </message>
    <message>
        <source>the lock file %1 belongs to another user</source>
        <translation>el archivo de bloqueo %1 pertenece a otro usuario</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 no es una carpeta</translation>
    </message>
</context>
<context>
    <name>Msg</name>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>¿Seguro que quiere salir?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the item?</source>
        <translation>¿Seguro que quiere eliminar la tarea?</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Nueva tarea</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Tarea</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source>Title can not be blank</source>
        <translation>El título no puede estar vacío</translation>
    </message>
    <message>
        <source>Reminder time must be in the future</source>
        <translation>La hora del recordatorio debe estar en el futuro</translation>
    </message>
    <message>
        <source>You have some thing to do!</source>
        <translation>¡Tiene algo que hacer!</translation>
    </message>
    <message>
        <source>Templet for export can not be found! Please reinstall Karvel.</source>
        <translation>No se encuentra la plantilla de exportación. Vuelva a instalar Karvel.</translation>
    </message>
</context>
<context>
    <name>OpenDocument</name>
    <message>
        <source>No browser could be started to open %1.</source>
        <translation>No se pudo iniciar ningún navegador para abrir %1.</translation>
    </message>
</context>
<context>
    <name>PictureButton</name>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
</context>
<context>
    <name>RunKarvel</name>
    <message>
        <source>Karvel needs a graphical session (no display found).</source>
        <translation>Karvel necesita una sesión gráfica (no se encontró ninguna pantalla).</translation>
    </message>
</context>
<context>
    <name>Sync</name>
    <message>
        <source>The server did not accept the user name or password.</source>
        <translation>El servidor no aceptó el usuario o la contraseña.</translation>
    </message>
    <message>
        <source>The server refused access (403).</source>
        <translation>El servidor denegó el acceso (403).</translation>
    </message>
    <message>
        <source>The address was not found on the server (404).</source>
        <translation>La dirección no existe en el servidor (404).</translation>
    </message>
    <message>
        <source>The server has no room left (507).</source>
        <translation>El servidor no tiene espacio (507).</translation>
    </message>
    <message>
        <source>The server had an error (%1).</source>
        <translation>El servidor tuvo un error (%1).</translation>
    </message>
    <message>
        <source>The server answered with an unexpected status (%1).</source>
        <translation>El servidor respondió con un estado inesperado (%1).</translation>
    </message>
    <message>
        <source>Could not reach the server.</source>
        <translation>No se pudo conectar con el servidor.</translation>
    </message>
    <message>
        <source>The connection broke off before the server&apos;s answer was complete.</source>
        <translation>La conexión se cortó antes de que la respuesta del servidor estuviera completa.</translation>
    </message>
    <message>
        <source>The server took too long to answer.</source>
        <translation>El servidor tardó demasiado en responder.</translation>
    </message>
    <message>
        <source>The server&apos;s answer was too large.</source>
        <translation>La respuesta del servidor era demasiado grande.</translation>
    </message>
    <message>
        <source>Plain http is only used for this computer; use an https address.</source>
        <translation>El http sin cifrar solo se usa para este equipo; use una dirección https.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate was not accepted.</source>
        <translation>No se aceptó el certificado del servidor.</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Cancelado.</translation>
    </message>
    <message>
        <source>The server address is not an http or https address.</source>
        <translation>La dirección del servidor no es una dirección http o https.</translation>
    </message>
    <message>
        <source>The sync is not installed: no %1 beside Karvel or in %2.</source>
        <translation>La sincronización no está instalada: no hay %1 junto a Karvel ni en %2.</translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1</source>
        <translation>No se pudo cargar la sincronización: %1</translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1 lacks its entry points.</source>
        <translation>No se pudo cargar la sincronización: a %1 le faltan sus puntos de entrada.</translation>
    </message>
    <message>
        <source>The sync was updated to version %1: restart Karvel to use it.</source>
        <translation>La sincronización se actualizó a la versión %1: reinicie Karvel para usarla.</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 segundo</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 segundos</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 minuto</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 minutos</translation>
    </message>
    <message>
        <source>Sync is off.</source>
        <translation>La sincronización está desactivada.</translation>
    </message>
    <message>
        <source>Reading the password…</source>
        <translation>Leyendo la contraseña…</translation>
    </message>
    <message>
        <source>Enter the password on the Sync page.</source>
        <translation>Escriba la contraseña en la página Sincronizar.</translation>
    </message>
    <message>
        <source>Sending %1 of %2 changes…</source>
        <translation>Enviando cambio %1 de %2…</translation>
    </message>
    <message>
        <source>Last sync: %1.</source>
        <translation>Última sincronización: %1.</translation>
    </message>
    <message>
        <source>Check the user name and password, then press Sync now.</source>
        <translation>Compruebe el usuario y la contraseña y pulse Sincronizar ya.</translation>
    </message>
    <message>
        <source>Next try in %1.</source>
        <translation>Próximo intento en %1.</translation>
    </message>
    <message>
        <source>Sync cancelled.</source>
        <translation>Sincronización cancelada.</translation>
    </message>
    <message>
        <source>The sync state could not be read and was started afresh.</source>
        <translation>No se pudo leer el estado de la sincronización y se empezó de nuevo.</translation>
    </message>
    <message>
        <source>This server has several task lists: choose one.</source>
        <translation>Este servidor tiene varias listas de tareas: elija una.</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be read.</source>
        <translation>No se pudo leer la respuesta del servidor.</translation>
    </message>
    <message>
        <source>The chosen address is not a task list.</source>
        <translation>La dirección elegida no es una lista de tareas.</translation>
    </message>
    <message>
        <source>No task list was found at this address.</source>
        <translation>No hay ninguna lista de tareas en esta dirección.</translation>
    </message>
    <message>
        <source>The task lists are on another server: enter its address.</source>
        <translation>Las listas de tareas están en otro servidor: escriba su dirección.</translation>
    </message>
    <message>
        <source>Put the user name and password in their own fields.</source>
        <translation>Escriba el nombre de usuario y la contraseña en sus propios campos.</translation>
    </message>
    <message>
        <source>1 task on the server could not be read: %1: %2</source>
        <translation>No se pudo leer 1 tarea del servidor: %1: %2</translation>
    </message>
    <message>
        <source>%1 tasks on the server could not be read, among them %2: %3</source>
        <translation>No se pudieron leer %1 tareas del servidor, entre ellas %2: %3</translation>
    </message>
    <message>
        <source>The server lists none of %1 synced tasks; nothing was deleted. Press Sync now to delete them here too.</source>
        <translation>El servidor no muestra ninguna de las %1 tareas sincronizadas; no se borró nada. Pulse «Sincronizar ya» para borrarlas también aquí.</translation>
    </message>
    <message>
        <source>The server lists only %1 of %2 synced tasks; nothing was deleted. Press Sync now to delete the other %3 here too.</source>
        <translation>El servidor solo muestra %1 de %2 tareas sincronizadas; no se borró nada. Pulse «Sincronizar ya» para borrar también aquí las otras %3.</translation>
    </message>
    <message>
        <source>Writing %1 failed: %2</source>
        <translation>Falló la escritura de %1: %2</translation>
    </message>
    <message>
        <source>It is larger than 256 KB.</source>
        <translation>Ocupa más de 256 KB.</translation>
    </message>
    <message>
        <source>It holds a NUL character.</source>
        <translation>Contiene un carácter NUL.</translation>
    </message>
    <message>
        <source>It is not iCalendar text.</source>
        <translation>No es texto iCalendar.</translation>
    </message>
    <message>
        <source>Its task has no UID.</source>
        <translation>Su tarea no tiene UID.</translation>
    </message>
    <message>
        <source>Its UID holds a control character.</source>
        <translation>Su UID contiene un carácter de control.</translation>
    </message>
</context>
<context>
    <name>SyncPage</name>
    <message>
        <source>Server:</source>
        <translation>Servidor:</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Usuario:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Contraseña:</translation>
    </message>
    <message>
        <source>Sync every</source>
        <translation>Sincronizar cada</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutos</translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation>Sincronizar ya</translation>
    </message>
    <message>
        <source>Task list</source>
        <translation>Lista de tareas</translation>
    </message>
    <message>
        <source>Sync status</source>
        <translation>Estado de la sincronización</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Choose a task list…</source>
        <translation>Elegir una lista de tareas…</translation>
    </message>
    <message>
        <source>
No secret store: the password is kept for this session.</source>
        <translation>
Sin almacén de contraseñas: la contraseña se guarda solo en esta sesión.</translation>
    </message>
</context>
<context>
    <name>TaskDescription</name>
    <message>
        <source>==== Reminder Time at: %1 ====</source>
        <translation>==== Recordatorio: %1 ====</translation>
    </message>
    <message>
        <source>==== Description ====</source>
        <translation>==== Descripción ====</translation>
    </message>
    <message>
        <source>ringing</source>
        <translation>sonando</translation>
    </message>
    <message>
        <source>reminder at %1</source>
        <translation>recordatorio el %1</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
    <message>
        <source>Repeats every day</source>
        <translation>Se repite cada día</translation>
    </message>
    <message>
        <source>Repeats every weekday (Mon–Fri)</source>
        <translation>Se repite cada día laborable (lun–vie)</translation>
    </message>
    <message>
        <source>Repeats every week</source>
        <translation>Se repite cada semana</translation>
    </message>
    <message>
        <source>Repeats every month</source>
        <translation>Se repite cada mes</translation>
    </message>
    <message>
        <source>Repeats every year</source>
        <translation>Se repite cada año</translation>
    </message>
    <message>
        <source>Repeats (custom)</source>
        <translation>Se repite (personalizado)</translation>
    </message>
</context>
<context>
    <name>TaskFile</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>&apos;%1&apos; no es un número decimal válido</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; no es un número entero válido</translation>
    </message>
    <message>
        <source>Every task number is in use</source>
        <translation>Todos los números de tarea están en uso</translation>
    </message>
    <message>
        <source>Element does not contain a single text node</source>
        <translation>El elemento no contiene un único nodo de texto</translation>
    </message>
    <message>
        <source>
Line: </source>
        <translation>
Línea: </translation>
    </message>
    <message>
        <source>Item index out of bounds (%1)</source>
        <translation>Índice de tarea fuera de rango (%1)</translation>
    </message>
</context>
<context>
    <name>TaskListModel</name>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
</context>
<context>
    <name>TfrmAbout</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Karvel, Version %1</source>
        <translation>Karvel, versión %1</translation>
    </message>
    <message>
        <source>Copyright (C) 2025-2026 by</source>
        <translation>Copyright (C) 2025-2026</translation>
    </message>
    <message>
        <source>The Karvel team (karvel@example.org)</source>
        <translation>El equipo de Karvel (karvel@example.org)</translation>
    </message>
    <message>
        <source>Homepage (%1)</source>
        <translation>Página web (%1)</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Aceptar</translation>
    </message>
</context>
<context>
    <name>TfrmDetail</name>
    <message>
        <source>Create time:</source>
        <translation>Creada:</translation>
    </message>
    <message>
        <source>Done time:</source>
        <translation>Hecha:</translation>
    </message>
    <message>
        <source>Deleted time:</source>
        <translation>Eliminada:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Nota:</translation>
    </message>
    <message>
        <source>Word wrap</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Remind me at:</source>
        <translation>Recordar el:</translation>
    </message>
    <message>
        <source>Reminder date</source>
        <translation>Fecha del recordatorio</translation>
    </message>
    <message>
        <source>Reminder time</source>
        <translation>Hora del recordatorio</translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation>¡Hecha!</translation>
    </message>
    <message>
        <source>Keep it!</source>
        <translation>¡Conservar!</translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation>¡Eliminar!</translation>
    </message>
    <message>
        <source>Remind me again in</source>
        <translation>Recordármelo en</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Inner Error:Unknow Open Type</source>
        <translation>Error interno: tipo de apertura desconocido</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minuto</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 minutos</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 minutos</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 minutos</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 hora</translation>
    </message>
    <message>
        <source>2 Hours</source>
        <translation>2 horas</translation>
    </message>
    <message>
        <source>5 Hours</source>
        <translation>5 horas</translation>
    </message>
    <message>
        <source>1 Day</source>
        <translation>1 día</translation>
    </message>
    <message>
        <source>2 Days</source>
        <translation>2 días</translation>
    </message>
    <message>
        <source>5 Days</source>
        <translation>5 días</translation>
    </message>
    <message>
        <source>7 Days</source>
        <translation>7 días</translation>
    </message>
    <message>
        <source>10 Days</source>
        <translation>10 días</translation>
    </message>
    <message>
        <source>30 Days</source>
        <translation>30 días</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Nunca</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Cada día</translation>
    </message>
    <message>
        <source>Every weekday (Mon–Fri)</source>
        <translation>Cada día laborable (lun–vie)</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>Cada semana</translation>
    </message>
    <message>
        <source>Every month</source>
        <translation>Cada mes</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>Cada año</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>Repetir:</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Repetir</translation>
    </message>
    <message>
        <source>Repeats (custom)</source>
        <translation>Se repite (personalizado)</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>HTML File(*.htm)</source>
        <translation>Archivo HTML (*.htm)</translation>
    </message>
    <message>
        <source>Roll up</source>
        <translation>Recoger</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>%1 home page</source>
        <translation>Página web de %1</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Roll down</source>
        <translation>Desplegar</translation>
    </message>
    <message>
        <source>Todo</source>
        <translation>Pendientes</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nueva</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modificar</translation>
    </message>
    <message>
        <source>Have done it</source>
        <translation>Hecha</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Hechas</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Detalles</translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation>¡Eliminar!</translation>
    </message>
    <message>
        <source>Export to ...</source>
        <translation>Exportar a…</translation>
    </message>
    <message>
        <source>&amp;New Item</source>
        <translation>&amp;Nueva tarea</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Modificar</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>&amp;Hecha</translation>
    </message>
    <message>
        <source>Dele&amp;te</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Restaurar</translation>
    </message>
    <message>
        <source>D&amp;etail</source>
        <translation>&amp;Detalles</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation>¡Hecha!</translation>
    </message>
    <message>
        <source>Remind me again in 5 Minutes</source>
        <translation>Recordármelo en 5 minutos</translation>
    </message>
    <message>
        <source>&amp;New item</source>
        <translation>&amp;Nueva tarea</translation>
    </message>
    <message>
        <source>Minimize</source>
        <comment>the tray menu: roll the window up</comment>
        <translation>Recoger</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Salir</translation>
    </message>
    <message>
        <source>Restore</source>
        <comment>the tray menu: roll the window down</comment>
        <translation>Desplegar</translation>
    </message>
    <message>
        <source>No browser could be started to show the help. The help page is %1</source>
        <translation>No se pudo iniciar ningún navegador para mostrar la ayuda. La página de ayuda es %1</translation>
    </message>
</context>
<context>
    <name>TfrmOption</name>
    <message>
        <source>Option</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Minimize at startup</source>
        <translation>Iniciar recogido</translation>
    </message>
    <message>
        <source>Load Karvel at startup</source>
        <translation>Iniciar Karvel al iniciar sesión</translation>
    </message>
    <message>
        <source>Always on the top</source>
        <translation>Siempre visible</translation>
    </message>
    <message>
        <source>Keep bar when minimizing</source>
        <translation>Mantener la barra al recoger</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Recordatorio</translation>
    </message>
    <message>
        <source> Notification </source>
        <translation> Aviso </translation>
    </message>
    <message>
        <source>Flash Title </source>
        <translation>Barra parpadea</translation>
    </message>
    <message>
        <source>Popup window</source>
        <translation>Ventana emergente</translation>
    </message>
    <message>
        <source>Play sound</source>
        <translation>Reproducir sonido</translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation>Archivo de sonido</translation>
    </message>
    <message>
        <source>...</source>
        <comment>the button that chooses a sound file</comment>
        <translation>…</translation>
    </message>
    <message>
        <source>Choose a sound file</source>
        <translation>Elegir un archivo de sonido</translation>
    </message>
    <message>
        <source>T</source>
        <comment>the button that tests the sound</comment>
        <translation>P</translation>
    </message>
    <message>
        <source>Test the sound</source>
        <translation>Probar el sonido</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
    <message>
        <source>Error of reading of the register</source>
        <translation>No se pudo leer la entrada de inicio automático</translation>
    </message>
    <message>
        <source>Sound files (*.wav *.mid)</source>
        <translation>Archivos de sonido (*.wav *.mid)</translation>
    </message>
    <message>
        <source>Error of write of the register</source>
        <translation>No se pudo crear la carpeta de inicio automático</translation>
    </message>
    <message>
        <source>Error of write of the register!</source>
        <translation>No se pudo escribir la entrada de inicio automático.</translation>
    </message>
</context>
</TS>
