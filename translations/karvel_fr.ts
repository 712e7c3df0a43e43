<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>AtomicFile</name>
    <message>
        <source>Unable to write to %1: %2</source>
        <translation>Impossible d&apos;écrire dans %1 : %2</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Afficher cette aide et quitter.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Afficher la version et quitter.</translation>
    </message>
    <message>
        <source>Karvel: a small to-do list with timed reminders.</source>
        <translation>Karvel : une petite liste de tâches avec rappels.</translation>
    </message>
    <message>
        <source>Start rolled up to the bar (the first argument, in any letter case).</source>
        <translation>Démarrer enroulé sur la barre (premier argument, majuscules ou minuscules).</translation>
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
Fichiers :
  Les tâches sont dans $XDG_DATA_HOME/karvel/default.xml (~/.local/share/karvel),
  les réglages dans $XDG_CONFIG_HOME/karvel/karvel.ini (~/.config/karvel).
  Mode portable : si default.xml, karvel.ini ou un fichier nommé « portable »
  se trouve à côté de l&apos;exécutable, les deux fichiers sont à côté de l&apos;exécutable.
  La page d&apos;aide, le modèle d&apos;export et le carillon sont lus à côté de
  l&apos;exécutable, puis dans &lt;prefix&gt;/share/karvel ; un Templet.htm à vous dans
  le dossier des données l&apos;emporte.

Cette copie%1 :
  tâches :   %2
  réglages : %3
</translation>
    </message>
    <message>
        <source> (portable)</source>
        <translation> (portable)</translation>
    </message>
</context>
<context>
    <name>InstanceLock</name>
    <message>
        <source>Karvel cannot start: %1. Remove it, or start Karvel with XDG_RUNTIME_DIR set to a folder of your own.</source>
        <translation>Karvel ne peut pas démarrer : %1. Supprimez-le, ou lancez Karvel avec XDG_RUNTIME_DIR pointant vers un dossier à vous.</translation>
    </message>
    <message>
        <source>the folder %1 belongs to another user</source>
        <translation>le dossier %1 appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>the folder %1 is open to other users</source>
        <translation>le dossier %1 est ouvert aux autres utilisateurs</translation>
    </message>
    <message>
        <source>%1 is not a plain file</source>
        <translation>%1 n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>the lock file %1 belongs to another user</source>
        <translation>le fichier de verrou %1 appartient à un autre utilisateur</translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation>%1 n&apos;est pas un dossier</translation>
    </message>
</context>
<context>
    <name>Msg</name>
    <message>
        <source>Are you sure you want to quit?</source>
        <translation>Voulez-vous vraiment quitter ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the item?</source>
        <translation>Voulez-vous vraiment supprimer la tâche ?</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Nouvelle tâche</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Tâche</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Rappel</translation>
    </message>
    <message>
        <source>Title can not be blank</source>
        <translation>Le titre ne peut pas être vide</translation>
    </message>
    <message>
        <source>Reminder time must be in the future</source>
        <translation>L&apos;heure du rappel doit être dans le futur</translation>
    </message>
    <message>
        <source>You have some thing to do!</source>
        <translation>Une tâche vous attend !</translation>
    </message>
    <message>
        <source>Templet for export can not be found! Please reinstall Karvel.</source>
        <translation>Le modèle d&apos;export est introuvable ! Veuillez réinstaller Karvel.</translation>
    </message>
</context>
<context>
    <name>OpenDocument</name>
    <message>
        <source>No browser could be started to open %1.</source>
        <translation>Aucun navigateur n&apos;a pu être démarré pour ouvrir %1.</translation>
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
        <translation>Karvel a besoin d&apos;une session graphique (aucun affichage trouvé).</translation>
    </message>
</context>
<context>
    <name>Sync</name>
    <message>
        <source>The server did not accept the user name or password.</source>
        <translation>Le serveur n&apos;a pas accepté l&apos;utilisateur ou le mot de passe.</translation>
    </message>
    <message>
        <source>The server refused access (403).</source>
        <translation>Le serveur a refusé l&apos;accès (403).</translation>
    </message>
    <message>
        <source>The address was not found on the server (404).</source>
        <translation>L&apos;adresse est introuvable sur le serveur (404).</translation>
    </message>
    <message>
        <source>The server has no room left (507).</source>
        <translation>Le serveur n&apos;a plus de place (507).</translation>
    </message>
    <message>
        <source>The server had an error (%1).</source>
        <translation>Le serveur a rencontré une erreur (%1).</translation>
    </message>
    <message>
        <source>The server answered with an unexpected status (%1).</source>
        <translation>Le serveur a répondu avec un état inattendu (%1).</translation>
    </message>
    <message>
        <source>Could not reach the server.</source>
        <translation>Impossible de joindre le serveur.</translation>
    </message>
    <message>
        <source>The connection broke off before the server&apos;s answer was complete.</source>
        <translation>La connexion a été coupée avant que la réponse du serveur soit complète.</translation>
    </message>
    <message>
        <source>The server took too long to answer.</source>
        <translation>Le serveur a mis trop de temps à répondre.</translation>
    </message>
    <message>
        <source>The server&apos;s answer was too large.</source>
        <translation>La réponse du serveur était trop grande.</translation>
    </message>
    <message>
        <source>Plain http is only used for this computer; use an https address.</source>
        <translation>Le http simple n&apos;est utilisé que pour cet ordinateur ; utilisez une adresse https.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate was not accepted.</source>
        <translation>Le certificat du serveur n&apos;a pas été accepté.</translation>
    </message>
    <message>
        <source>Cancelled.</source>
        <translation>Annulé.</translation>
    </message>
    <message>
        <source>The server address is not an http or https address.</source>
        <translation>L&apos;adresse du serveur n&apos;est pas une adresse http ou https.</translation>
    </message>
    <message>
        <source>The sync is not installed: no %1 beside Karvel or in %2.</source>
        <translation>La synchronisation n&apos;est pas installée : pas de %1 à côté de Karvel ni dans %2.</translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1</source>
        <translation>Impossible de charger la synchronisation : %1</translation>
    </message>
    <message>
        <source>The sync could not be loaded: %1 lacks its entry points.</source>
        <translation>Impossible de charger la synchronisation : %1 n&apos;a pas ses points d&apos;entrée.</translation>
    </message>
    <message>
        <source>The sync was updated to version %1: restart Karvel to use it.</source>
        <translation>La synchronisation a été mise à jour en version %1 : redémarrez Karvel pour l&apos;utiliser.</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 seconde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 secondes</translation>
    </message>
    <message>
        <source>1 minute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 minutes</translation>
    </message>
    <message>
        <source>Sync is off.</source>
        <translation>La synchronisation est désactivée.</translation>
    </message>
    <message>
        <source>Reading the password…</source>
        <translation>Lecture du mot de passe…</translation>
    </message>
    <message>
        <source>Enter the password on the Sync page.</source>
        <translation>Saisissez le mot de passe dans l&apos;onglet Synchro.</translation>
    </message>
    <message>
        <source>Sending %1 of %2 changes…</source>
        <translation>Envoi de la modification %1 sur %2…</translation>
    </message>
    <message>
        <source>Last sync: %1.</source>
        <translation>Dernière synchro : %1.</translation>
    </message>
    <message>
        <source>Check the user name and password, then press Sync now.</source>
        <translation>Vérifiez l&apos;utilisateur et le mot de passe, puis cliquez sur Synchroniser.</translation>
    </message>
    <message>
        <source>Next try in %1.</source>
        <translation>Nouvel essai dans %1.</translation>
    </message>
    <message>
        <source>Sync cancelled.</source>
        <translation>Synchronisation annulée.</translation>
    </message>
    <message>
        <source>The sync state could not be read and was started afresh.</source>
        <translation>L&apos;état de la synchro était illisible et a été repris à zéro.</translation>
    </message>
    <message>
        <source>This server has several task lists: choose one.</source>
        <translation>Ce serveur a plusieurs listes de tâches : choisissez-en une.</translation>
    </message>
    <message>
        <source>The server&apos;s answer could not be read.</source>
        <translation>La réponse du serveur est illisible.</translation>
    </message>
    <message>
        <source>The chosen address is not a task list.</source>
        <translation>L&apos;adresse choisie n&apos;est pas une liste de tâches.</translation>
    </message>
    <message>
        <source>No task list was found at this address.</source>
        <translation>Aucune liste de tâches à cette adresse.</translation>
    </message>
    <message>
        <source>The task lists are on another server: enter its address.</source>
        <translation>Les listes de tâches sont sur un autre serveur : saisissez son adresse.</translation>
    </message>
    <message>
        <source>Put the user name and password in their own fields.</source>
        <translation>Saisissez le nom d&apos;utilisateur et le mot de passe dans leurs propres champs.</translation>
    </message>
    <message>
        <source>1 task on the server could not be read: %1: %2</source>
        <translation>1 tâche du serveur n’a pas pu être lue : %1 : %2</translation>
    </message>
    <message>
        <source>%1 tasks on the server could not be read, among them %2: %3</source>
        <translation>%1 tâches du serveur n’ont pas pu être lues, dont %2 : %3</translation>
    </message>
    <message>
        <source>The server lists none of %1 synced tasks; nothing was deleted. Press Sync now to delete them here too.</source>
        <translation>Le serveur ne liste aucune des %1 tâches synchronisées ; rien n’a été supprimé. Appuyez sur « Synchroniser » pour les supprimer ici aussi.</translation>
    </message>
    <message>
        <source>The server lists only %1 of %2 synced tasks; nothing was deleted. Press Sync now to delete the other %3 here too.</source>
        <translation>Le serveur ne liste que %1 des %2 tâches synchronisées ; rien n’a été supprimé. Appuyez sur « Synchroniser » pour supprimer ici aussi les %3 autres.</translation>
    </message>
    <message>
        <source>Writing %1 failed: %2</source>
        <translation>Échec de l’écriture de %1 : %2</translation>
    </message>
    <message>
        <source>It is larger than 256 KB.</source>
        <translation>Taille supérieure à 256 Ko.</translation>
    </message>
    <message>
        <source>It holds a NUL character.</source>
        <translation>Contient un caractère NUL.</translation>
    </message>
    <message>
        <source>It is not iCalendar text.</source>
        <translation>Ce n’est pas du texte iCalendar.</translation>
    </message>
    <message>
        <source>Its task has no UID.</source>
        <translation>Sa tâche n’a pas d’UID.</translation>
    </message>
    <message>
        <source>Its UID holds a control character.</source>
        <translation>Son UID contient un caractère de contrôle.</translation>
    </message>
</context>
<context>
    <name>SyncPage</name>
    <message>
        <source>Server:</source>
        <translation>Serveur :</translation>
    </message>
    <message>
        <source>User name:</source>
        <translation>Utilisateur :</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Mot de passe :</translation>
    </message>
    <message>
        <source>Sync every</source>
        <translation>Synchro toutes les</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>Sync now</source>
        <translation>Synchroniser</translation>
    </message>
    <message>
        <source>Task list</source>
        <translation>Liste de tâches</translation>
    </message>
    <message>
        <source>Sync status</source>
        <translation>État de la synchro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Choose a task list…</source>
        <translation>Choisir une liste de tâches…</translation>
    </message>
    <message>
        <source>
No secret store: the password is kept for this session.</source>
        <translation>
Pas de trousseau : le mot de passe n&apos;est gardé que pour cette session.</translation>
    </message>
</context>
<context>
    <name>TaskDescription</name>
    <message>
        <source>==== Reminder Time at: %1 ====</source>
        <translation>==== Rappel le : %1 ====</translation>
    </message>
    <message>
        <source>==== Description ====</source>
        <translation>==== Description ====</translation>
    </message>
    <message>
        <source>ringing</source>
        <translation>sonne</translation>
    </message>
    <message>
        <source>reminder at %1</source>
        <translation>rappel le %1</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1 ; %2</translation>
    </message>
    <message>
        <source>Repeats every day</source>
        <translation>Se répète chaque jour</translation>
    </message>
    <message>
        <source>Repeats every weekday (Mon–Fri)</source>
        <translation>Se répète chaque jour ouvré (lun.–ven.)</translation>
    </message>
    <message>
        <source>Repeats every week</source>
        <translation>Se répète chaque semaine</translation>
    </message>
    <message>
        <source>Repeats every month</source>
        <translation>Se répète chaque mois</translation>
    </message>
    <message>
        <source>Repeats every year</source>
        <translation>Se répète chaque année</translation>
    </message>
    <message>
        <source>Repeats (custom)</source>
        <translation>Se répète (personnalisé)</translation>
    </message>
</context>
<context>
    <name>TaskFile</name>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>« %1 » n&apos;est pas un nombre à virgule valide</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>« %1 » n&apos;est pas un entier valide</translation>
    </message>
    <message>
        <source>Every task number is in use</source>
        <translation>Tous les numéros de tâche sont utilisés</translation>
    </message>
    <message>
        <source>Element does not contain a single text node</source>
        <translation>L&apos;élément ne contient pas un seul nœud de texte</translation>
    </message>
    <message>
        <source>
Line: </source>
        <translation>
Ligne : </translation>
    </message>
    <message>
        <source>Item index out of bounds (%1)</source>
        <translation>Indice de tâche hors limites (%1)</translation>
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
        <translation>À propos</translation>
    </message>
    <message>
        <source>Karvel, Version %1</source>
        <translation>Karvel, version %1</translation>
    </message>
    <message>
        <source>Copyright (C) 2025-2026 by</source>
        <translation>Copyright (C) 2025-2026</translation>
    </message>
    <message>
        <source>The Karvel team (karvel@example.org)</source>
        <translation>L&apos;équipe Karvel (karvel@example.org)</translation>
    </message>
    <message>
        <source>Homepage (%1)</source>
        <translation>Site web (%1)</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>TfrmDetail</name>
    <message>
        <source>Create time:</source>
        <translation>Créée le :</translation>
    </message>
    <message>
        <source>Done time:</source>
        <translation>Faite le :</translation>
    </message>
    <message>
        <source>Deleted time:</source>
        <translation>Supprimée le :</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titre :</translation>
    </message>
    <message>
        <source>Comment:</source>
        <translation>Note :</translation>
    </message>
    <message>
        <source>Word wrap</source>
        <translation>Retour ligne</translation>
    </message>
    <message>
        <source>Remind me at:</source>
        <translation>Me rappeler le :</translation>
    </message>
    <message>
        <source>Reminder date</source>
        <translation>Date du rappel</translation>
    </message>
    <message>
        <source>Reminder time</source>
        <translation>Heure du rappel</translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation>C&apos;est fait !</translation>
    </message>
    <message>
        <source>Keep it!</source>
        <translation>Garder !</translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation>Supprimer !</translation>
    </message>
    <message>
        <source>Remind me again in</source>
        <translation>Me le rappeler dans</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Inner Error:Unknow Open Type</source>
        <translation>Erreur interne : type d&apos;ouverture inconnu</translation>
    </message>
    <message>
        <source>1 Minute</source>
        <translation>1 minute</translation>
    </message>
    <message>
        <source>5 Minutes</source>
        <translation>5 minutes</translation>
    </message>
    <message>
        <source>10 Minutes</source>
        <translation>10 minutes</translation>
    </message>
    <message>
        <source>30 Minutes</source>
        <translation>30 minutes</translation>
    </message>
    <message>
        <source>1 Hour</source>
        <translation>1 heure</translation>
    </message>
    <message>
        <source>2 Hours</source>
        <translation>2 heures</translation>
    </message>
    <message>
        <source>5 Hours</source>
        <translation>5 heures</translation>
    </message>
    <message>
        <source>1 Day</source>
        <translation>1 jour</translation>
    </message>
    <message>
        <source>2 Days</source>
        <translation>2 jours</translation>
    </message>
    <message>
        <source>5 Days</source>
        <translation>5 jours</translation>
    </message>
    <message>
        <source>7 Days</source>
        <translation>7 jours</translation>
    </message>
    <message>
        <source>10 Days</source>
        <translation>10 jours</translation>
    </message>
    <message>
        <source>30 Days</source>
        <translation>30 jours</translation>
    </message>
    <message>
        <source>Never</source>
        <translation>Jamais</translation>
    </message>
    <message>
        <source>Every day</source>
        <translation>Chaque jour</translation>
    </message>
    <message>
        <source>Every weekday (Mon–Fri)</source>
        <translation>Chaque jour ouvré (lun.–ven.)</translation>
    </message>
    <message>
        <source>Every week</source>
        <translation>Chaque semaine</translation>
    </message>
    <message>
        <source>Every month</source>
        <translation>Chaque mois</translation>
    </message>
    <message>
        <source>Every year</source>
        <translation>Chaque année</translation>
    </message>
    <message>
        <source>Repeat:</source>
        <translation>Répéter :</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Répéter</translation>
    </message>
    <message>
        <source>Repeats (custom)</source>
        <translation>Se répète (personnalisé)</translation>
    </message>
</context>
<context>
    <name>TfrmMain</name>
    <message>
        <source>HTML File(*.htm)</source>
        <translation>Fichier HTML (*.htm)</translation>
    </message>
    <message>
        <source>Roll up</source>
        <translation>Enrouler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>%1 home page</source>
        <translation>Site web de %1</translation>
    </message>
    <message>
        <source>Option</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Roll down</source>
        <translation>Dérouler</translation>
    </message>
    <message>
        <source>Todo</source>
        <translation>À faire</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Nouvelle</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Modifier</translation>
    </message>
    <message>
        <source>Have done it</source>
        <translation>C&apos;est fait</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Faites</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>Détails</translation>
    </message>
    <message>
        <source>Delete it!</source>
        <translation>Supprimer !</translation>
    </message>
    <message>
        <source>Export to ...</source>
        <translation>Exporter vers…</translation>
    </message>
    <message>
        <source>&amp;New Item</source>
        <translation>&amp;Nouvelle tâche</translation>
    </message>
    <message>
        <source>&amp;Modify</source>
        <translation>&amp;Modifier</translation>
    </message>
    <message>
        <source>&amp;Done</source>
        <translation>&amp;C&apos;est fait</translation>
    </message>
    <message>
        <source>Dele&amp;te</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>&amp;Restore</source>
        <translation>&amp;Restaurer</translation>
    </message>
    <message>
        <source>D&amp;etail</source>
        <translation>&amp;Détails</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Have done it!</source>
        <translation>C&apos;est fait !</translation>
    </message>
    <message>
        <source>Remind me again in 5 Minutes</source>
        <translation>Me le rappeler dans 5 minutes</translation>
    </message>
    <message>
        <source>&amp;New item</source>
        <translation>&amp;Nouvelle tâche</translation>
    </message>
    <message>
        <source>Minimize</source>
        <comment>the tray menu: roll the window up</comment>
        <translation>Enrouler</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>&amp;Quitter</translation>
    </message>
    <message>
        <source>Restore</source>
        <comment>the tray menu: roll the window down</comment>
        <translation>Dérouler</translation>
    </message>
    <message>
        <source>No browser could be started to show the help. The help page is %1</source>
        <translation>Aucun navigateur n&apos;a pu être démarré pour afficher l&apos;aide. La page d&apos;aide est %1</translation>
    </message>
</context>
<context>
    <name>TfrmOption</name>
    <message>
        <source>Option</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Minimize at startup</source>
        <translation>Démarrer enroulé</translation>
    </message>
    <message>
        <source>Load Karvel at startup</source>
        <translation>Lancer Karvel à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Always on the top</source>
        <translation>Toujours au premier plan</translation>
    </message>
    <message>
        <source>Keep bar when minimizing</source>
        <translation>Garder la barre une fois enroulé</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>Rappel</translation>
    </message>
    <message>
        <source> Notification </source>
        <translation> Notification </translation>
    </message>
    <message>
        <source>Flash Title </source>
        <translation>Barre clignotante</translation>
    </message>
    <message>
        <source>Popup window</source>
        <translation>Fenêtre de rappel</translation>
    </message>
    <message>
        <source>Play sound</source>
        <translation>Jouer un son</translation>
    </message>
    <message>
        <source>Sound file</source>
        <translation>Fichier son</translation>
    </message>
    <message>
        <source>...</source>
        <comment>the button that chooses a sound file</comment>
        <translation>…</translation>
    </message>
    <message>
        <source>Choose a sound file</source>
        <translation>Choisir un fichier son</translation>
    </message>
    <message>
        <source>T</source>
        <comment>the button that tests the sound</comment>
        <translation>T</translation>
    </message>
    <message>
        <source>Test the sound</source>
        <translation>Tester le son</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchro</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Annuler</translation>
    </message>
    <message>
        <source>Error of reading of the register</source>
        <translation>Impossible de lire l&apos;entrée de démarrage automatique</translation>
    </message>
    <message>
        <source>Sound files (*.wav *.mid)</source>
        <translation>Fichiers son (*.wav *.mid)</translation>
    </message>
    <message>
        <source>Error of write of the register</source>
        <translation>Impossible de créer le dossier de démarrage automatique</translation>
    </message>
    <message>
        <source>Error of write of the register!</source>
        <translation>Impossible d&apos;écrire l&apos;entrée de démarrage automatique !</translation>
    </message>
</context>
</TS>
